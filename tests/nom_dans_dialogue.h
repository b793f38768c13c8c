// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFileDialog>
#include <QLineEdit>
#include <QString>

// Puts a name in the file dialog's name field, as typed there. QFileDialog::selectFile leaves
// the field as it is while the field has the focus, which it gets once the shown dialog is
// active: the name then depends on how soon the window manager activates it.
inline void nommer(QFileDialog* dialogue, const QString& nom) {
    dialogue->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(nom);
}
