// SPDX-License-Identifier: GPL-3.0-or-later
// The file dialogs' icons and type names, from a file's name, never from what it holds.
#pragma once

#include <QFileIconProvider>

// Qt's own look into the file (its first bytes tell the type), and the dialog asks them on the
// window's thread for a name being typed: a file that another program holds under a lease, or
// one on a stalled network mount, would freeze the window until the open returns. A name never
// waits, and a stat waits on no lease.
class IconesParNom final : public QFileIconProvider {
public:
    using QFileIconProvider::icon;
    QIcon icon(const QFileInfo& info) const override;
    QString type(const QFileInfo& info) const override;
};
