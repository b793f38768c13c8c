// SPDX-License-Identifier: GPL-3.0-or-later
// The file dialogs' icons and type names, from a file's name, never from what it holds.
#include "icones_par_nom.h"

#include <QFileInfo>
#include <QMimeDatabase>

namespace {
QMimeType typeParNom(const QFileInfo& info) {
    return QMimeDatabase().mimeTypeForFile(info, QMimeDatabase::MatchExtension);
}
} // namespace

QIcon IconesParNom::icon(const QFileInfo& info) const {
    if (info.isRoot())
        return icon(Drive);
    if (info.isDir())
        return icon(Folder);
    if (!info.isFile())
        return icon(File);
    const QMimeType type = typeParNom(info);
    return QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName(), icon(File)));
}

// Qt's wording for folders, drives and links; only a regular file's type is found otherwise.
QString IconesParNom::type(const QFileInfo& info) const {
    if (info.isRoot() || !info.isFile())
        return QFileIconProvider::type(info);
    const QMimeType type = typeParNom(info);
    return type.comment().isEmpty() ? type.name() : type.comment();
}
