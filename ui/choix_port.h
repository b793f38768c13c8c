// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QComboBox>

// The port list: says when its drop-down list is about to open, so that the items can be brought
// up to date with the ports the kernel knows before the user sees them.
class ChoixPort : public QComboBox {
    Q_OBJECT
public:
    explicit ChoixPort(QWidget* parent = nullptr);
    ~ChoixPort() override;

    void showPopup() override;

Q_SIGNALS:
    void ouverture();
};
