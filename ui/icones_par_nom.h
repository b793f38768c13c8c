// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFileIconProvider>

// The file dialogs' icons and type names, from a file's name alone. Qt's own look into the file
// (its first bytes tell the type), and the dialog asks them on the window's thread for a name
// being typed: a file that another program holds under a lease, or one on a stalled network
// mount, would freeze the window until the open returns. A name and a stat never wait so.
class IconesParNom final : public QFileIconProvider {
public:
    using QFileIconProvider::icon;
    QIcon icon(const QFileInfo& info) const override;
    QString type(const QFileInfo& info) const override;
};
