// SPDX-License-Identifier: GPL-3.0-or-later
// The sequence list's view, whose selection changes only as the user plainly asked.
#pragma once

#include <QListView>
#include <functional>

// Every selection it makes drives the port, so:
// - only the left button picks a line, and a drag applies only the line under the mouse at the
//   release;
// - only the program clears the selection (not Ctrl with a click or Space, nor a click in the
//   empty part), and a disabled list takes no selection but the program's.
// Besides, it never scrolls sideways, draws the dotted focus rectangle on an empty list too, and
// tells a screen reader its current line as it takes the focus.
class VueSequence : public QListView {
    Q_OBJECT
public:
    explicit VueSequence(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* modele) override;
    // `enCours` tells whether the program itself is changing the selection, the one change that
    // a disabled list takes.
    void setSelectionParLeProgramme(std::function<bool()> enCours);
    // The accessible name, to which the list adds that it is empty or has no line selected.
    void setNomAccessible(const QString& nom);

Q_SIGNALS:
    // The selection has changed, by the program or by a key at once, by the mouse once its button
    // is released over the line that stays selected.
    void selectionChoisie();

protected:
    void mousePressEvent(QMouseEvent* evenement) override;
    void mouseReleaseEvent(QMouseEvent* evenement) override;
    void mouseDoubleClickEvent(QMouseEvent* evenement) override;
    void focusInEvent(QFocusEvent* evenement) override;
    void focusOutEvent(QFocusEvent* evenement) override;
    void paintEvent(QPaintEvent* evenement) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* evenement) const override;
    void selectionChanged(const QItemSelection& selectionnes,
                          const QItemSelection& deselectionnes) override;
    void currentChanged(const QModelIndex& courant, const QModelIndex& precedent) override;

private:
    int ligneSelectionnee() const;
    void direLigneCourante();
    void decrireSelection();
    bool selectionPermise() const;

    std::function<bool()> parLeProgramme_;
    QString nom_;

    // Set from a left press to its release: the selection may follow the mouse meanwhile.
    bool boutonTenu_ = false;
    int avantPression_ = -1;
};
