// SPDX-License-Identifier: GPL-3.0-or-later
// The accessible interfaces of the window's own controls, and the factory that gives them.
#include "accessibles.h"

#include "annonce.h"
#include "biseau.h"
#include "bouton_souris.h"
#include "champ_tempo.h"
#include "choix_port.h"
#include "compte_a_rebours.h"
#include "en_mots.h"
#include "interrupteur.h"
#include "jauge.h"
#include "panneau.h"
#include "texte_lu.h"
#include "voyant.h"

#include <QAbstractItemView>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QLineEdit>
#include <QStyle>

#include <algorithm>

namespace {

// A switch is a check box, checked at 1; its toggle action is a click.
class AccessibleInterrupteur final : public QAccessibleWidget {
public:
    explicit AccessibleInterrupteur(Interrupteur* inter)
        : QAccessibleWidget(inter, QAccessible::CheckBox) {}

    QAccessible::State state() const override {
        QAccessible::State etat = QAccessibleWidget::state();
        etat.checkable = true;
        etat.checked = interrupteur()->tag() == 1;
        // Within the keyboard's reach, the arrows give the focus to any switch of the bank.
        etat.focusable = interrupteur()->auClavier();
        return etat;
    }

    QStringList actionNames() const override { return {toggleAction()}; }

    void doAction(const QString& action) override {
        if (action != toggleAction())
            return;
        // Queued: the assistive technology has its answer before the click runs, which may open
        // the error box and would otherwise hold that answer back until the box is closed.
        QMetaObject::invokeMethod(interrupteur(), &Interrupteur::actionner, Qt::QueuedConnection);
    }

    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    Interrupteur* interrupteur() const { return static_cast<Interrupteur*>(object()); }
};

// A light says its state in its name, in words; its description stays its tooltip's text.
class AccessibleVoyant final : public QAccessibleWidget {
public:
    explicit AccessibleVoyant(Voyant* voyant)
        : QAccessibleWidget(voyant, QAccessible::Graphic) {}

    QString text(QAccessible::Text genre) const override {
        const QString texte = QAccessibleWidget::text(genre);
        if (genre != QAccessible::Name)
            return texte;
        const bool allume = static_cast<const Voyant*>(object())->allume();
        return texte + (allume ? QStringLiteral(", allumé") : QStringLiteral(", éteint"));
    }
};

// A mouse button. Its press is queued, where Qt's tool button clicks at once: the start button's
// click is the whole run, and the assistive technology that pressed it would otherwise wait for
// its answer until the run ends.
class AccessibleBoutonSouris final : public QAccessibleWidget {
public:
    explicit AccessibleBoutonSouris(BoutonSouris* bouton)
        : QAccessibleWidget(bouton, QAccessible::Button) {}

    QString text(QAccessible::Text genre) const override {
        if (genre == QAccessible::Name && bouton()->accessibleName().isEmpty())
            return bouton()->text();
        return QAccessibleWidget::text(genre);
    }

    QAccessible::State state() const override {
        QAccessible::State etat = QAccessibleWidget::state();
        etat.pressed = bouton()->isDown();
        return etat;
    }

    QStringList actionNames() const override {
        return bouton()->isEnabled() ? QStringList{pressAction()} : QStringList();
    }

    void doAction(const QString& action) override {
        if (action == pressAction())
            QMetaObject::invokeMethod(bouton(), &QAbstractButton::click, Qt::QueuedConnection);
    }

    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    BoutonSouris* bouton() const { return static_cast<BoutonSouris*>(object()); }
};

// The countdown is read as its caption's number: the name says what it counts, the text, which a
// screen reader reads of a label, and the description, which Orca reads of a label with the
// focus, say the count in words. With the focus, all three say what it counts and its count:
// Orca 43 reads the name of the label with the focus, Orca 48 its text, then its description
// unless the name says it already. Read when asked: a change ten times a second is not told.
class AccessibleCompte final : public QAccessibleWidget, public TexteLu {
public:
    explicit AccessibleCompte(CompteARebours* compte)
        : QAccessibleWidget(compte, QAccessible::StaticText) {}

    void* interface_cast(QAccessible::InterfaceType genre) override {
        if (genre == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(genre);
    }

    QString text(QAccessible::Text genre) const override {
        if (genre == QAccessible::Value)
            return compte()->text().trimmed();
        if (genre == QAccessible::Description ||
            (genre == QAccessible::Name && compte()->hasFocus()))
            return texteLu();
        return QAccessibleWidget::text(genre);
    }

    QString texteLu() const override {
        const QString enMots = mots::tempsRestant(compte()->text());
        if (!compte()->hasFocus())
            return enMots;
        return QAccessibleWidget::text(QAccessible::Name) + QStringLiteral(" : ") + enMots;
    }

private:
    const CompteARebours* compte() const { return static_cast<const CompteARebours*>(object()); }
};

// The gauge reads as a progress bar whose value is the time gone by in the hold, in milliseconds,
// out of the hold's length; its description says it in words. The user cannot set it.
class AccessibleJauge final : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit AccessibleJauge(Jauge* jauge)
        : QAccessibleWidget(jauge, QAccessible::ProgressBar) {}

    void* interface_cast(QAccessible::InterfaceType genre) override {
        if (genre == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(genre);
    }

    QString text(QAccessible::Text genre) const override {
        if (genre == QAccessible::Description)
            return mots::progression(jauge()->progression(), jauge()->maximum());
        return QAccessibleWidget::text(genre);
    }

    QVariant currentValue() const override { return jauge()->progression(); }
    void setCurrentValue(const QVariant&) override {}
    QVariant maximumValue() const override { return jauge()->maximum(); }
    QVariant minimumValue() const override { return qint64(0); }
    QVariant minimumStepSize() const override { return qint64(0); }

private:
    Jauge* jauge() const { return static_cast<Jauge*>(object()); }
};

// The hold-time field reads as Qt reads a spin box: its number as its value and as its text. Only
// its arrows change it: its text takes no editing, since no number can be typed into it, and a
// value set while the field is disabled, during a run, is refused.
// The text interface is this one's, not Qt's line edit accessible, which Qt gives a spin box's
// line only under another name: that one edits the line's text, which sets the value even while
// the field is disabled (a client finds the line from the line's own events), and it places each
// figure two pixels left of where the line draws it, at the line's top.
class AccessibleChampTempo final : public QAccessibleWidget,
                                   public QAccessibleValueInterface,
                                   public QAccessibleTextInterface {
public:
    explicit AccessibleChampTempo(ChampTempo* champ)
        : QAccessibleWidget(champ, QAccessible::SpinBox) {}

    void* interface_cast(QAccessible::InterfaceType genre) override {
        if (genre == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        if (genre == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(genre);
    }

    QString text(QAccessible::Text genre) const override {
        if (genre == QAccessible::Value)
            return champ()->text();
        return QAccessibleWidget::text(genre);
    }

    QVariant currentValue() const override { return champ()->value(); }
    void setCurrentValue(const QVariant& valeur) override {
        if (champ()->isEnabled())
            champ()->setValue(valeur.toInt());
    }
    QVariant maximumValue() const override { return champ()->maximum(); }
    QVariant minimumValue() const override { return champ()->minimum(); }
    QVariant minimumStepSize() const override { return champ()->singleStep(); }

    // The text: the line's, read and selected as a line edit's.
    int characterCount() const override { return int(ligne()->text().size()); }
    QString text(int debut, int fin) const override {
        return debut > fin ? QString() : ligne()->text().mid(debut, fin - debut);
    }
    int cursorPosition() const override { return ligne()->cursorPosition(); }
    void setCursorPosition(int position) override { ligne()->setCursorPosition(position); }
    int selectionCount() const override { return ligne()->hasSelectedText() ? 1 : 0; }
    void selection(int rang, int* debut, int* fin) const override {
        *debut = *fin = 0;
        if (rang != 0 || !ligne()->hasSelectedText())
            return;
        *debut = ligne()->selectionStart();
        *fin = *debut + ligne()->selectionLength();
    }
    void addSelection(int debut, int fin) override { setSelection(0, debut, fin); }
    void setSelection(int rang, int debut, int fin) override {
        if (rang == 0)
            ligne()->setSelection(debut, fin - debut);
    }
    void removeSelection(int rang) override {
        if (rang == 0)
            ligne()->deselect();
    }
    void scrollToSubstring(int debut, int fin) override {
        ligne()->setCursorPosition(fin);
        ligne()->setCursorPosition(debut);
    }
    QString attributes(int offset, int* debut, int* fin) const override {
        *debut = *fin = offset;
        return {};
    }
    int offsetAtPoint(const QPoint& point) const override {
        return ligne()->cursorPositionAt(ligne()->mapFromGlobal(point));
    }
    QRect characterRect(int offset) const override {
        const QString texte = ligne()->text();
        if (offset < 0 || offset >= texte.size())
            return {};
        // Where the line draws its short text: aligned as it says within its contents, less its
        // text margins and the two pixels it keeps clear at each side, and centred in height.
        const QFontMetrics mesure(ligne()->font());
        const QRect zone =
            ligne()->contentsRect().marginsRemoved(ligne()->textMargins()).adjusted(2, 0, -2, 0);
        const QRect place = QStyle::alignedRect(
            ligne()->layoutDirection(),
            (ligne()->alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter,
            QSize(mesure.horizontalAdvance(texte), mesure.height()), zone);
        const QRect caractere(place.left() + mesure.horizontalAdvance(texte.left(offset)),
                              place.top(), mesure.horizontalAdvance(texte.at(offset)),
                              mesure.height());
        return QRect(ligne()->mapToGlobal(caractere.topLeft()), caractere.size());
    }

private:
    ChampTempo* champ() const { return static_cast<ChampTempo*>(object()); }
    QLineEdit* ligne() const { return champ()->ligne(); }
};

// Qt names a combo box on Linux by its item and leaves its caption to a label beside it; the port
// list has none, so it is named as a whole and tells its item as its value and description. Its
// item list stays its one child, as Qt has it.
class AccessibleChoixPort final : public QAccessibleWidget {
public:
    explicit AccessibleChoixPort(ChoixPort* choix)
        : QAccessibleWidget(choix, QAccessible::ComboBox) {}

    QString text(QAccessible::Text genre) const override {
        if (genre == QAccessible::Value || genre == QAccessible::Description)
            return choix()->currentText();
        return QAccessibleWidget::text(genre);
    }

    QAccessible::State state() const override {
        QAccessible::State etat = QAccessibleWidget::state();
        etat.expandable = true;
        etat.hasPopup = true;
        etat.expanded = choix()->view()->isVisible();
        etat.collapsed = !etat.expanded;
        return etat;
    }

    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override {
        return index == 0 ? QAccessible::queryAccessibleInterface(choix()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* enfant) const override {
        return enfant && enfant->object() == choix()->view() ? 0 : -1;
    }

    // Disabled, during a run, it offers nothing, as a disabled button does.
    QStringList actionNames() const override {
        return choix()->isEnabled() ? QStringList{showMenuAction(), pressAction()} : QStringList();
    }
    void doAction(const QString& action) override {
        if ((action == showMenuAction() || action == pressAction()) && choix()->isEnabled())
            choix()->showPopup();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    ChoixPort* choix() const { return static_cast<ChoixPort*>(object()); }
};

// The run's announcements: a notification named by what it says.
class AccessibleAnnonce final : public QAccessibleWidget {
public:
    explicit AccessibleAnnonce(Annonce* annonce)
        : QAccessibleWidget(annonce, QAccessible::Notification) {}

    QString text(QAccessible::Text genre) const override {
        if (genre == QAccessible::Name)
            return static_cast<const Annonce*>(object())->texte();
        return QAccessibleWidget::text(genre);
    }
};

QAccessibleInterface* fabrique(const QString& classe, QObject* objet) {
    if (classe == QLatin1String("Interrupteur"))
        return new AccessibleInterrupteur(static_cast<Interrupteur*>(objet));
    if (classe == QLatin1String("Voyant"))
        return new AccessibleVoyant(static_cast<Voyant*>(objet));
    if (classe == QLatin1String("Biseau"))
        return new QAccessibleWidget(static_cast<Biseau*>(objet), QAccessible::Separator);
    if (classe == QLatin1String("BoutonSouris"))
        return new AccessibleBoutonSouris(static_cast<BoutonSouris*>(objet));
    if (classe == QLatin1String("ChampTempo"))
        return new AccessibleChampTempo(static_cast<ChampTempo*>(objet));
    if (classe == QLatin1String("ChoixPort"))
        return new AccessibleChoixPort(static_cast<ChoixPort*>(objet));
    if (classe == QLatin1String("Jauge"))
        return new AccessibleJauge(static_cast<Jauge*>(objet));
    if (classe == QLatin1String("CompteARebours"))
        return new AccessibleCompte(static_cast<CompteARebours*>(objet));
    if (classe == QLatin1String("Annonce"))
        return new AccessibleAnnonce(static_cast<Annonce*>(objet));
    // A panel of the window, not a window of its own: Qt gives any frame the role of a window's.
    if (classe == QLatin1String("Panneau"))
        return new QAccessibleWidget(static_cast<Panneau*>(objet), QAccessible::Pane);
    return nullptr;
}

} // namespace

void installerAccessibles() {
    // Qt keeps a factory once, however often it is given.
    QAccessible::installFactory(fabrique);
}
