// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogues_qt.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <array>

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
public:
    bool fermeeParLeCadre = false;

protected:
    void showEvent(QShowEvent* evenement) override {
        QMessageBox::showEvent(evenement);
        centrerSurEcran(*this);
    }
    void closeEvent(QCloseEvent* evenement) override {
        fermeeParLeCadre = true;
        QMessageBox::closeEvent(evenement);
    }
};

void preparerDialogue(QFileDialog& dialogue) {
    dialogue.setNameFilters(filtres);
    dialogue.setDefaultSuffix(QStringLiteral("txt"));
    dialogue.setOption(QFileDialog::ReadOnly, false);
}

} // namespace

Bouton DialoguesQt::message(const QString& texte, GenreMessage genre, Boutons boutons) {
    BoiteMessage boite;
    const bool confirmation = genre == GenreMessage::Confirmation;
    boite.setWindowTitle(confirmation ? QStringLiteral("Confirmation")
                                      : QStringLiteral("Information"));
    boite.setIcon(confirmation ? QMessageBox::Question : QMessageBox::Information);
    boite.setText(texte);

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
    boite.setText(texteErreur(message));
    if (!detail.isEmpty())
        boite.setDetailedText(detail);
    QPushButton* ok = boite.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    boite.setDefaultButton(ok);
    boite.setEscapeButton(ok);
    boite.exec();
}

std::optional<QString> DialoguesQt::fichierAOuvrir() {
    QFileDialog dialogue;
    preparerDialogue(dialogue);
    dialogue.setAcceptMode(QFileDialog::AcceptOpen);
    // A typed name that does not exist comes back and fails when it is read.
    dialogue.setFileMode(QFileDialog::AnyFile);
    if (!filtreOuvrir_.isEmpty())
        dialogue.selectNameFilter(filtreOuvrir_);
    if (!dernierFichierOuvert_.isEmpty())
        dialogue.selectFile(dernierFichierOuvert_);
    if (dialogue.exec() != QDialog::Accepted || dialogue.selectedFiles().isEmpty())
        return std::nullopt;
    filtreOuvrir_ = dialogue.selectedNameFilter();
    dernierFichierOuvert_ = dialogue.selectedFiles().constFirst();
    return dernierFichierOuvert_;
}

std::optional<QString> DialoguesQt::fichierAEnregistrer(const QString& nomPropose) {
    QFileDialog dialogue;
    preparerDialogue(dialogue);
    dialogue.setAcceptMode(QFileDialog::AcceptSave);
    dialogue.setFileMode(QFileDialog::AnyFile);
    dialogue.setOption(QFileDialog::DontConfirmOverwrite, false);
    if (!filtreEnregistrer_.isEmpty())
        dialogue.selectNameFilter(filtreEnregistrer_);
    dialogue.selectFile(nomPropose);
    if (dialogue.exec() != QDialog::Accepted || dialogue.selectedFiles().isEmpty())
        return std::nullopt;
    filtreEnregistrer_ = dialogue.selectedNameFilter();
    return dialogue.selectedFiles().constFirst();
}
