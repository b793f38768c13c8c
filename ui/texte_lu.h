// SPDX-License-Identifier: GPL-3.0-or-later
// The text interface of an accessible that is read and never edited: its text, with no caret.
#pragma once

#include <QAccessible>
#include <QRect>
#include <QString>

#include <algorithm>

// Its text is texteLu(); nobody edits, selects or moves a caret in it. Orca reads a label's or an
// alert's text before its name or its labels.
class TexteLu : public QAccessibleTextInterface {
public:
    virtual QString texteLu() const = 0;

    QString text(int debut, int fin) const override {
        return texteLu().mid(debut, std::max(fin - debut, 0));
    }
    int characterCount() const override { return int(texteLu().size()); }
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    int selectionCount() const override { return 0; }
    void selection(int, int* debut, int* fin) const override { *debut = *fin = 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* debut, int* fin) const override {
        *debut = 0;
        *fin = characterCount();
        return {};
    }
};
