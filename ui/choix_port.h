// SPDX-License-Identifier: GPL-3.0-or-later
// The port list, which says when its drop-down list is about to open.
#pragma once

#include <QComboBox>

// The items can then be brought up to date with the ports the kernel knows before the user sees
// them. Assistive technologies read the chosen port as the list's description.
class ChoixPort : public QComboBox {
    Q_OBJECT
public:
    explicit ChoixPort(QWidget* parent = nullptr);
    ~ChoixPort() override;

    void showPopup() override;

Q_SIGNALS:
    void ouverture();
};
