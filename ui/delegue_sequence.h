// SPDX-License-Identifier: GPL-3.0-or-later
// Draws a step line of the list: its pattern as twelve squares, then its text.
#pragma once

#include <QStyledItemDelegate>
#include <functional>

// Twelve 8 x 8 squares (red for "1", lime otherwise), then the line's text from its 15th
// character. Of the item's state, only the selection changes the colours, and the focus adds the
// dotted frame.
class DelegueSequence : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int HauteurLigne = 18;

    explicit DelegueSequence(QObject* parent = nullptr);

    // Called after each line is drawn, with the list's line count, which the group's caption
    // shows.
    std::function<void(int)> apresDessin;

    void paint(QPainter* peintre, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
