// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStyledItemDelegate>
#include <functional>

// Draws one step line: twelve 8 x 8 squares (red for "1", lime otherwise) then the line's text
// from its 15th character. Only the selected flag of the item's state changes the look.
class DelegueSequence : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int HauteurLigne = 18;

    explicit DelegueSequence(QObject* parent = nullptr);

    // Called after each item is drawn, with the list's line count.
    std::function<void(int)> apresDessin;

    void paint(QPainter* peintre, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
