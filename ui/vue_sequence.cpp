// SPDX-License-Identifier: GPL-3.0-or-later
// The sequence list's view, whose selection changes only as the user plainly asked.
#include "vue_sequence.h"

#include "cadre_focus.h"
#include "delegue_sequence.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QPainter>

namespace {
// A selection that changes only when its list allows it. An assistive technology selects through
// the selection itself, past the view and its enabled state: through a line's toggle action, the
// list's table or its selection.
class SelectionGardee final : public QItemSelectionModel {
public:
    SelectionGardee(QAbstractItemModel* modele, QObject* parent, std::function<bool()> permise)
        : QItemSelectionModel(modele, parent)
        , permise_(std::move(permise)) {}

    using QItemSelectionModel::select;
    void select(const QItemSelection& selection, SelectionFlags commande) override {
        if (permise_())
            QItemSelectionModel::select(selection, commande);
    }
    void setCurrentIndex(const QModelIndex& index, SelectionFlags commande) override {
        if (permise_())
            QItemSelectionModel::setCurrentIndex(index, commande);
    }
    void clearCurrentIndex() override {
        if (permise_())
            QItemSelectionModel::clearCurrentIndex();
    }

private:
    std::function<bool()> permise_;
};
} // namespace

// Turns the list's selection changes into one signal, selectionChoisie, sent once a choice is
// settled. A left press raises boutonTenu_ and notes the selected row in avantPression_;
// selectionChanged() then stays silent until the release, which signals only if the row differs.
// Changes from the keyboard or from code signal at once. The class also keeps clicks from clearing
// the selection.
VueSequence::VueSequence(QWidget* parent)
    : QListView(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    // The rows are as wide as the list; what does not fit is cut at the right edge.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void VueSequence::setModel(QAbstractItemModel* modele) {
    QListView::setModel(modele);
    // The plain selection that the view made for the model gives way to a guarded one.
    QItemSelectionModel* faite = selectionModel();
    setSelectionModel(
        new SelectionGardee(faite->model(), this, [this] { return selectionPermise(); }));
    delete faite;
    if (modele) {
        for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
            connect(modele, signal, this, &VueSequence::decrireSelection);
        connect(modele, &QAbstractItemModel::modelReset, this, &VueSequence::decrireSelection);
    }
    decrireSelection();
}

void VueSequence::setNomAccessible(const QString& nom) {
    nom_ = nom;
    decrireSelection();
}

void VueSequence::decrireSelection() {
    // The line with the focus rectangle is not the selected one when none is, and the group's
    // caption keeps the count of a list since emptied: the name says which holds, where a screen
    // reader reads it as the list takes the focus (it reads no list's description then). A line
    // selected says so itself, and a run selects one at each step: the name is then left alone.
    const int nombre = model() ? model()->rowCount() : 0;
    QString nom = nom_;
    if (nombre == 0)
        nom += QStringLiteral(", liste vide");
    else if (ligneSelectionnee() < 0)
        nom += QStringLiteral(", aucune ligne sélectionnée");
    if (accessibleName() != nom)
        setAccessibleName(nom);
}

void VueSequence::setSelectionParLeProgramme(std::function<bool()> enCours) {
    parLeProgramme_ = std::move(enCours);
}

bool VueSequence::selectionPermise() const {
    return isEnabled() || (parLeProgramme_ && parLeProgramme_());
}

int VueSequence::ligneSelectionnee() const {
    // There is no selection model until a model is set.
    const QModelIndexList selection =
        selectionModel() ? selectionModel()->selectedIndexes() : QModelIndexList();
    return selection.isEmpty() ? -1 : selection.constFirst().row();
}

void VueSequence::mousePressEvent(QMouseEvent* evenement) {
    if (evenement->button() != Qt::LeftButton) {
        evenement->accept();
        return;
    }
    // Both members must be set before the base handler, which changes the selection and so calls
    // selectionChanged(). Pressing on row 5 with row 2 selected, then dragging back to row 2,
    // sends nothing.
    boutonTenu_ = true;
    avantPression_ = ligneSelectionnee();
    QListView::mousePressEvent(evenement);
}

void VueSequence::mouseReleaseEvent(QMouseEvent* evenement) {
    if (evenement->button() != Qt::LeftButton) {
        evenement->accept();
        return;
    }
    QListView::mouseReleaseEvent(evenement);
    if (!boutonTenu_)
        return;
    boutonTenu_ = false;
    if (ligneSelectionnee() != avantPression_)
        Q_EMIT selectionChoisie();
}

void VueSequence::mouseDoubleClickEvent(QMouseEvent* evenement) {
    if (evenement->button() != Qt::LeftButton) {
        evenement->accept();
        return;
    }
    QListView::mouseDoubleClickEvent(evenement);
}

QItemSelectionModel::SelectionFlags VueSequence::selectionCommand(const QModelIndex& index,
                                                                  const QEvent* evenement) const {
    // A click below the last row would otherwise clear the selection.
    if (!index.isValid())
        return QItemSelectionModel::NoUpdate;
    const QItemSelectionModel::SelectionFlags commande =
        QListView::selectionCommand(index, evenement);
    // Ctrl and a click on the selected row asks for this; the row stays selected.
    if (commande & QItemSelectionModel::Deselect)
        return QItemSelectionModel::NoUpdate;
    return commande;
}

void VueSequence::selectionChanged(const QItemSelection& selectionnes,
                                   const QItemSelection& deselectionnes) {
    QListView::selectionChanged(selectionnes, deselectionnes);
    decrireSelection();
    // A release lost to another window must not hold back the next choices for good.
    if (boutonTenu_ && (QGuiApplication::mouseButtons() & Qt::LeftButton))
        return;
    boutonTenu_ = false;
    Q_EMIT selectionChoisie();
}

void VueSequence::currentChanged(const QModelIndex& courant, const QModelIndex& precedent) {
    // Qt 6.4's list view tells assistive technologies that the focus went to the new current
    // line even when the view has no focus: disabled during a run, it would have a screen reader
    // read each step's line over whatever the user is doing. Without the focus, only the item
    // view's own work is done, as Qt 6.8's list view does.
    if (hasFocus())
        QListView::currentChanged(courant, precedent);
    else
        QAbstractItemView::currentChanged(courant, precedent);
}

void VueSequence::focusInEvent(QFocusEvent* evenement) {
    QListView::focusInEvent(evenement);
    viewport()->update();
    // Qt tells the list itself as focused once this returns; the current line, told after it, is
    // what a screen reader then reads.
    if (QAccessible::isActive())
        QMetaObject::invokeMethod(this, &VueSequence::direLigneCourante, Qt::QueuedConnection);
}

void VueSequence::direLigneCourante() {
    if (!hasFocus() || !QAccessible::isActive())
        return;
    // With no line selected, the list's name says so: the current line, under the focus
    // rectangle, is not told as if chosen.
    if (ligneSelectionnee() < 0)
        return;
    QAccessibleInterface* liste = QAccessible::queryAccessibleInterface(this);
    QAccessibleInterface* ligne = liste ? liste->focusChild() : nullptr;
    if (!ligne)
        return;
    QAccessibleEvent focus(ligne, QAccessible::Focus);
    QAccessible::updateAccessibility(&focus);
}

void VueSequence::focusOutEvent(QFocusEvent* evenement) {
    QListView::focusOutEvent(evenement);
    viewport()->update();
}

void VueSequence::paintEvent(QPaintEvent* evenement) {
    QListView::paintEvent(evenement);
    // An empty list with the focus shows where its first line would be.
    if (model() && model()->rowCount() == 0 && hasFocus()) {
        QPainter peintre(viewport());
        const QRect zone(0, 0, viewport()->width(), DelegueSequence::HauteurLigne);
        peintre.fillRect(zone, palette().color(QPalette::Base));
        dessinerCadreFocus(peintre, zone);
    }
}
