// SPDX-License-Identifier: GPL-3.0-or-later
// The real dialogs, on Qt's message box and file dialog, and a window's centring on the screen.
#include "dialogues_qt.h"
#include "icones_par_nom.h"

#include "gestionnaire_fenetres.h"
#include "texte_lu.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QTextEdit>
#include <array>
#include <memory>
#include <utility>

QString texteErreur(const QString& message) {
    if (message.isEmpty() || message.back() <= QLatin1Char('.'))
        return message;
    return message + QLatin1Char('.');
}

void centrerSurEcran(QWidget& fenetre) {
    const QScreen* ecran = QGuiApplication::primaryScreen();
    if (!ecran)
        return;
    QRect cadre = fenetre.frameGeometry();
    cadre.moveCenter(ecran->availableGeometry().center());
    fenetre.move(cadre.topLeft());
}

namespace {

const QStringList filtres = {QStringLiteral("Séquence (*.dat)"), QStringLiteral("Tous (*.*)")};

// Centred on the screen once it has its final size, and tells a close by the close box or Alt+F4
// apart from a button.
class BoiteMessage : public QMessageBox {
    Q_OBJECT
public:
    bool fermeeParLeCadre = false;
    // The message as a screen reader reads it: the shown text may hold invisible breaks.
    QString texteLu;

protected:
    void showEvent(QShowEvent* evenement) override {
        QMessageBox::showEvent(evenement);
        centrerSurEcran(*this);
    }
    // Opening the details makes the box taller; it stays in the middle.
    void resizeEvent(QResizeEvent* evenement) override {
        QMessageBox::resizeEvent(evenement);
        if (isVisible())
            centrerSurEcran(*this);
    }
    void closeEvent(QCloseEvent* evenement) override {
        fermeeParLeCadre = true;
        QMessageBox::closeEvent(evenement);
    }
};

// An alert named by its title, as Qt has a message box, whose value and text are the message as
// written: Qt's would give the shown text, breaks and all, which a screen reader spells out.
// Orca 48 reads an alert's text, and of its labels only those of three words or more: without
// the text, "Instruction privilégiée." would go unsaid.
class AccessibleBoite final : public QAccessibleWidget, public TexteLu {
public:
    explicit AccessibleBoite(BoiteMessage* boite)
        : QAccessibleWidget(boite, QAccessible::AlertMessage) {}

    void* interface_cast(QAccessible::InterfaceType genre) override {
        if (genre == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(genre);
    }

    QString text(QAccessible::Text genre) const override {
        if (genre == QAccessible::Value)
            return texteLu();
        if (genre == QAccessible::Help)
            return boite()->informativeText();
        return QAccessibleWidget::text(genre);
    }

    QString texteLu() const override { return boite()->texteLu; }

private:
    const BoiteMessage* boite() const { return static_cast<const BoiteMessage*>(object()); }
};

QAccessibleInterface* fabriqueBoite(const QString& classe, QObject* objet) {
    if (classe == QLatin1String("BoiteMessage"))
        return new AccessibleBoite(static_cast<BoiteMessage*>(objet));
    return nullptr;
}

// "*.*" matches only names with a dot here; the entry "Tous" must show every file. Applied after
// the dialog's own handling of the entry, which sets the pattern from the entry's text.
void montrerToutSiTous(QFileDialog& dialogue) {
    if (dialogue.selectedNameFilter() != filtres.constLast())
        return;
    if (auto* modele = dialogue.findChild<QFileSystemModel*>())
        modele->setNameFilters({QStringLiteral("*")});
}

// The name completes in the field itself: the rest of a matching name stands selected, typing
// replaces it, Delete removes it, and Enter takes what the field shows. Qt's list of names under
// the field opens unannounced and takes Enter for itself, which leaves a screen reader nowhere.
void completerDansLeChamp(QFileDialog& dialogue) {
    auto* nom = dialogue.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (nom && nom->completer())
        nom->completer()->setCompletionMode(QCompleter::InlineCompletion);
}

void preparerDialogue(QFileDialog& dialogue, const QStringList& historique, IconesParNom& icones) {
    // Qt's own dialog: its filter, its history and its icons are the program's to set.
    dialogue.setOption(QFileDialog::DontUseNativeDialog, true);
    dialogue.setIconProvider(&icones);
    dialogue.setNameFilters(filtres);
    dialogue.setDefaultSuffix(QStringLiteral("txt"));
    dialogue.setOption(QFileDialog::ReadOnly, false);
    if (!historique.isEmpty())
        dialogue.setHistory(historique);
    completerDansLeChamp(dialogue);
    auto* types = dialogue.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    if (!types)
        return;
    QObject::connect(types, &QComboBox::activated, &dialogue,
                     [&dialogue] { montrerToutSiTous(dialogue); });
    // On a change of entry, Qt gives the name being saved the entry's extension, and for "Tous"
    // that is "*": "Sans_Nom.dat" would become "Sans_Nom.*" and be saved so. The name keeps the
    // extension it had; the name before the last change is kept to put it back.
    auto* nom = dialogue.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!nom)
        return;
    struct Noms {
        QString avant;
        QString actuel;
    };
    auto noms = std::make_shared<Noms>(Noms{{}, nom->text()});
    QObject::connect(nom, &QLineEdit::textChanged, &dialogue, [noms](const QString& texte) {
        noms->avant = std::exchange(noms->actuel, texte);
    });
    QObject::connect(types, &QComboBox::activated, &dialogue, [&dialogue, nom, noms] {
        const QString extension = QFileInfo(noms->avant).suffix();
        if (dialogue.acceptMode() == QFileDialog::AcceptSave && !extension.isEmpty() &&
            nom->text() == noms->avant.chopped(extension.size()) + QLatin1Char('*'))
            nom->setText(noms->avant);
    });
}

void choisirFiltre(QFileDialog& dialogue, const QString& filtre) {
    if (filtre.isEmpty())
        return;
    dialogue.selectNameFilter(filtre);
    montrerToutSiTous(dialogue);
}

// The box wraps its text between words only; a word wider than the box (a quote of a long text
// from a file) would run past its right edge and hide its end. From its fortieth character on,
// an invisible break opportunity after each one lets it wrap where the line ends.
QString coupableAuBesoin(const QString& texte) {
    constexpr int MotLong = 40;
    QString resultat;
    int longueurMot = 0;
    for (const QChar c : texte) {
        resultat.append(c);
        longueurMot = c.isSpace() ? 0 : longueurMot + 1;
        if (longueurMot >= MotLong)
            resultat.append(QChar(0x200B));
    }
    return resultat;
}

// Qt's details area wraps its lines at the box's width and takes no focus. Here:
// - its lines are kept whole, each command of a remedy on its own, the area as wide as its
//   longest line up to the screen's width and scrolled sideways past it; it is named;
// - within an assistive technology's reach, Tab comes to it, its text is read by the caret, and
//   it takes the focus as the button shows it, which a screen reader then reads.
void preparerDetails(QMessageBox& boite) {
    auto* details = boite.findChild<QTextEdit*>();
    if (!details)
        return;
    details->setAccessibleName(QStringLiteral("Détails"));
    details->setLineWrapMode(QTextEdit::NoWrap);
    details->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    const QFontMetrics mesure(details->font());
    int largeur = 0;
    for (const QString& ligne : details->toPlainText().split(QLatin1Char('\n')))
        largeur = std::max(largeur, mesure.horizontalAdvance(ligne));
    const int bords = 2 * (details->frameWidth() + int(details->document()->documentMargin())) +
                      details->verticalScrollBar()->sizeHint().width() + mesure.averageCharWidth();
    const QScreen* ecran = QGuiApplication::primaryScreen();
    // The box keeps its own margins and frame inside the screen.
    const int place = ecran ? ecran->availableGeometry().width() - 120 : largeur + bords;
    details->setMinimumWidth(std::min(largeur + bords, place));
    if (!QAccessible::isActive())
        return;
    details->setFocusPolicy(Qt::TabFocus);
    details->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    for (QPushButton* bouton : boite.findChildren<QPushButton*>())
        if (boite.buttonRole(bouton) == QMessageBox::InvalidRole ||
            boite.buttonRole(bouton) == QMessageBox::ActionRole)
            // After the box has shown or hidden the details in answer to the same click.
            QObject::connect(
                bouton, &QPushButton::clicked, details,
                [details] {
                    if (details->isVisible())
                        details->setFocus(Qt::OtherFocusReason);
                },
                Qt::QueuedConnection);
}

} // namespace

Bouton DialoguesQt::message(const QString& texte, GenreMessage genre, Boutons boutons,
                            const QString& description) {
    BoiteMessage boite;
    boite.setAccessibleDescription(description);
    const bool confirmation = genre == GenreMessage::Confirmation;
    boite.setWindowTitle(confirmation ? QStringLiteral("Confirmation")
                                      : QStringLiteral("Information"));
    boite.setIcon(confirmation ? QMessageBox::Question : QMessageBox::Information);
    // Plain text: a quoted name such as "<br>x.dat" is no markup that starts a line.
    boite.setTextFormat(Qt::PlainText);
    boite.setText(texte);
    boite.texteLu = texte;

    struct Definition {
        Bouton bouton;
        const char* texte;
    };
    static constexpr std::array<Definition, 4> ordre = {{{Bouton::Oui, "&Oui"},
                                                         {Bouton::Non, "&Non"},
                                                         {Bouton::OK, "OK"},
                                                         {Bouton::Annuler, "Annuler"}}};
    // One role for all keeps them in the order added, whatever the platform's button layout.
    QAbstractButton* parBouton[4] = {};
    for (std::size_t i = 0; i < ordre.size(); ++i)
        if (boutons.contient(ordre[i].bouton))
            parBouton[i] =
                boite.addButton(QString::fromUtf8(ordre[i].texte), QMessageBox::ActionRole);
    QAbstractButton* const oui = parBouton[0];
    QAbstractButton* const non = parBouton[1];
    QAbstractButton* const ok = parBouton[2];
    QAbstractButton* const annuler = parBouton[3];

    if (auto* defaut = qobject_cast<QPushButton*>(ok ? ok : oui))
        boite.setDefaultButton(defaut);
    boite.setEscapeButton(annuler ? annuler : non ? non : ok);
    if (auto* rangee = boite.findChild<QDialogButtonBox*>())
        rangee->setCenterButtons(true);

    preparerPourLeGestionnaire(boite);
    boite.exec();

    if (boite.fermeeParLeCadre)
        return Bouton::Annuler;
    QAbstractButton* const clique = boite.clickedButton();
    for (std::size_t i = 0; i < ordre.size(); ++i)
        if (clique && clique == parBouton[i])
            return ordre[i].bouton;
    return Bouton::Annuler;
}

void DialoguesQt::erreur(const QString& message, const QString& detail) {
    BoiteMessage boite;
    boite.setWindowTitle(QStringLiteral("Brivaune"));
    boite.setIcon(QMessageBox::Critical);
    boite.setTextFormat(Qt::PlainText);
    boite.setText(coupableAuBesoin(texteErreur(message)));
    // The breaks are for the eye: a screen reader reads the message as it is written.
    boite.texteLu = texteErreur(message);
    if (auto* texte = boite.findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
        texte->setAccessibleName(boite.texteLu);
    QPushButton* ok = boite.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    if (!detail.isEmpty()) {
        boite.setDetailedText(detail);
        preparerDetails(boite);
    }
    boite.setDefaultButton(ok);
    boite.setEscapeButton(ok);
    // The details button keeps the focus once clicked; Enter must still press OK.
    for (QPushButton* bouton : boite.findChildren<QPushButton*>())
        if (bouton != ok)
            bouton->setAutoDefault(false);
    preparerPourLeGestionnaire(boite);
    boite.exec();
}

DialoguesQt::DialoguesQt() {
    QAccessible::installFactory(fabriqueBoite);
    // The file dialogs keep their history, last folder and view in Qt's settings file of the
    // user; the program keeps no settings. Sent to a path under a device, which can hold no
    // file, they are written nowhere; history and last folder live in this object instead.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("/dev/null"));
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("/dev/null"));
}

std::optional<QString> DialoguesQt::fichierAOuvrir() {
    IconesParNom icones; // outlives the dialog, which only points to it
    QFileDialog dialogue;
    preparerDialogue(dialogue, historique_, icones);
    dialogue.setAcceptMode(QFileDialog::AcceptOpen);
    // A typed name that does not exist comes back and fails when it is read.
    dialogue.setFileMode(QFileDialog::AnyFile);
    choisirFiltre(dialogue, filtreOuvrir_);
    if (!dernierFichierOuvert_.isEmpty())
        dialogue.selectFile(dernierFichierOuvert_);
    const bool choisi = dialogue.exec() == QDialog::Accepted;
    historique_ = dialogue.history();
    if (!choisi || dialogue.selectedFiles().isEmpty())
        return std::nullopt;
    filtreOuvrir_ = dialogue.selectedNameFilter();
    dernierFichierOuvert_ = dialogue.selectedFiles().constFirst();
    return dernierFichierOuvert_;
}

std::optional<QString> DialoguesQt::fichierAEnregistrer(const QString& nomPropose) {
    IconesParNom icones; // outlives the dialog, which only points to it
    QFileDialog dialogue;
    preparerDialogue(dialogue, historique_, icones);
    dialogue.setAcceptMode(QFileDialog::AcceptSave);
    dialogue.setFileMode(QFileDialog::AnyFile);
    dialogue.setOption(QFileDialog::DontConfirmOverwrite, false);
    choisirFiltre(dialogue, filtreEnregistrer_);
    dialogue.selectFile(nomPropose);
    const bool choisi = dialogue.exec() == QDialog::Accepted;
    historique_ = dialogue.history();
    if (!choisi || dialogue.selectedFiles().isEmpty())
        return std::nullopt;
    filtreEnregistrer_ = dialogue.selectedNameFilter();
    return dialogue.selectedFiles().constFirst();
}

#include "dialogues_qt.moc"
