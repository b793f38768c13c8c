// SPDX-License-Identifier: GPL-3.0-or-later
// The window's construction, layout and wiring: each control reaches its handler through the
// gate, and the handlers that a part does hand their work to it.
#include "tfmprincipale.h"

#include "accessibles.h"
#include "annonce.h"
#include "banc_interrupteurs.h"
#include "biseau.h"
#include "bouton_souris.h"
#include "champ_tempo.h"
#include "choix_port.h"
#include "compte_a_rebours.h"
#include "delegue_sequence.h"
#include "dialogues.h"
#include "document.h"
#include "edition_sequence.h"
#include "erreur.h"
#include "execution.h"
#include "image_pixels.h"
#include "interrupteur.h"
#include "jauge.h"
#include "ligne_etape.h"
#include "modele_sequence.h"
#include "molette_au_focus.h"
#include "panneau.h"
#include "port_choisi.h"
#include "sortie.h"
#include "veille_accessibilite.h"
#include "voyant.h"
#include "vue_sequence.h"
#include "vue_sorties.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>

namespace {

// Builds the main window at fixed positions, connects its signals and hands the work to the parts
// for the outputs, the port, the document, the editing and the run. Most user actions pass through
// commande(), which drops them while occupee() is true and otherwise runs them under garde(),
// where an exception becomes an error dialogue. Construction has a strict order: the widgets, the
// parts that refer to them, the connections, and last FormCreate(), which asks about the printer
// and puts the outputs at rest.
constexpr int LargeurClient = 497;
constexpr int HauteurClient = 370;

// The size is in pixels, not points, so that the text keeps its proportion to the layout, which is
// also given in pixels, whatever the screen's resolution.
QFont police(const QString& famille, int pixels, bool gras = false) {
    QFont f(famille);
    f.setPixelSize(pixels);
    f.setBold(gras);
    return f;
}

template <typename W>
W* placer(W* w, const char* nom, int gauche, int haut, int largeur, int hauteur) {
    // The name is more than a label for the widget: btnInsererLigneClick() tells its two buttons
    // apart by it.
    w->setObjectName(QString::fromLatin1(nom));
    w->setGeometry(gauche, haut, largeur, hauteur);
    return w;
}

QLabel* etiquette(QWidget* parent, const char* nom, const QString& texte, int gauche, int haut,
                  int largeur, int hauteur) {
    return placer(new QLabel(texte, parent), nom, gauche, haut, largeur, hauteur);
}

// The colour of a picture's bottom-left pixel is drawn transparent.
QPixmap imageTransparente(const QImage& image) {
    QPixmap pixmap = QPixmap::fromImage(image);
    const QColor fond = image.pixelColor(0, image.height() - 1);
    // The mask takes in each pixel of exactly that colour, so the same colour inside the drawing
    // becomes transparent too.
    pixmap.setMask(pixmap.createMaskFromColor(fond, Qt::MaskInColor));
    return pixmap;
}

// A picture that holds the normal image on its left half and the disabled one on its right.
QIcon iconeDouble(const QString& ressource) {
    const QImage image(ressource);
    // A picture 32 pixels wide gives columns 0 to 15 and 16 to 31. An odd width loses its last
    // column: 33 / 2 is 16, and column 32 goes into neither half. Each half then takes its
    // transparent colour from its own corner.
    const int moitie = image.width() / 2;
    return iconePixels(imageTransparente(image.copy(0, 0, moitie, image.height())),
                       imageTransparente(image.copy(moitie, 0, moitie, image.height())));
}

// One picture; the platform derives the disabled look from it.
QIcon iconeSimple(const QString& ressource) {
    return iconePixels(imageTransparente(QImage(ressource)));
}

} // namespace

TfmPrincipale::TfmPrincipale(Services services, QWidget* parent)
    : QMainWindow(parent)
    , services_(services) {
    installerAccessibles();
    construire();
    sorties_ = std::make_unique<VueSorties>(*this, *Panel1, Inter);
    // The document gets its two save actions as calls back into the window's handlers, so that
    // they meet the gate there: false means a busy window as well as a save that was not done.
    document_ = std::make_unique<Document>(Document::Liens{
        .fenetre = *this,
        .modele = *modele_,
        .edition = *edition_,
        .dialogues = services_.dialogues,
        .tic = services_.tic,
        .enregistrer = [this] { return mnuEnregistrerClick(); },
        .enregistrerSous = [this] { return mnuEnregistrerSousClick(); },
    });
    execution_ = std::make_unique<Execution>(Execution::Liens{
        .fenetre = *this,
        .tic = services_.tic,
        .modele = *modele_,
        .edition = *edition_,
        .jauge = *Gauge1,
        .compte = *lblTempo,
        .executer = *btnExecuter,
        .stop = *btnStop,
        .annonce = *lblAnnonce,
        .commandes = {cbListeActionPort, btnTousIntersOn, btnTousIntersOff, btnInsererLigne,
                      btnAjouterLigne, btnSupprimerLigne, btnDeselectionner, btnExecuter},
        .menuFichier = *Fichier1,
        .elementsMenu = {mnuNouveau, mnuOuvrir, mnuInsererFichier, mnuEnregistrer,
                         mnuEnregistrerSous, mnuQuitter},
        .liste = *ListeSeq,
        .tempo = *seTempo,
        .Arreter = Arreter_,
        .auClavier = auClavier_,
        .montrer =
            [this](const Motif& motif) {
                // Only the display: the run writes to the port through the function that `.envoi`
                // gives it, which keeps the registers chosen at the start even if the list's
                // choice changes.
                AfficherInters(motif);
                AfficherLeds(motif);
            },
        // The port chosen when the run starts.
        .envoi = [this] { return port_->envoiFige(); },
        .finir = [this] { btnStopClick(nullptr); },
        .proteger =
            [this](const std::function<void()>& gestionnaire) { return proteger(gestionnaire); },
        .retourEdition =
            [this] {
                // Fichier1Click() returns at once while btnStop is enabled, so the Save items are
                // brought up to date only if the run has released that button before this call.
                Fichier1Click();
                tempoDeLaLigneSelectionnee();
            },
    });
    // Must follow the parts: a signal that reaches commande() makes occupee() read document_, and
    // the handlers behind it use port_, sorties_ and edition_. It also keeps the initial values
    // set while building from running any handler.
    relier();
    veille_ = std::make_unique<VeilleAccessibilite>([this] { ouvrirAuClavier(); });
    // Under garde(), a port that refuses the first write ends in a dialogue; without it the
    // exception would leave the constructor and there would be no window.
    garde([this] { FormCreate(); });
}

// Defined where the parts' headers are included, because std::unique_ptr needs the complete types
// to delete them.
TfmPrincipale::~TfmPrincipale() = default;

const QString& TfmPrincipale::NomFichier() const {
    return document_->nom();
}

bool TfmPrincipale::Modifie() const {
    return document_->modifie();
}

quint16 TfmPrincipale::PortDonnees() const {
    return port_->adresses().donnees;
}

quint16 TfmPrincipale::PortControle() const {
    return port_->adresses().controle;
}

void TfmPrincipale::actualiserPorts() {
    port_->actualiser();
}

void TfmPrincipale::cbListeActionPortChange() {
    // Tested here as well as in commande(), because FormCreate() calls this method directly.
    if (occupee())
        return;
    port_->choisir();
}

// A refused write throws through here and ends the calling handler. ListeSeqClick() sends before
// it shows, so a refused pattern leaves the switches and lights as they were.
void TfmPrincipale::EnvoyerSurPort(const Motif& motif, const std::function<void()>& aLInstant) {
    port_->envoyer(motif, aLInstant);
}

void TfmPrincipale::AfficherLeds(const Motif& motif) {
    sorties_->afficherLeds(motif);
}

void TfmPrincipale::AfficherInters(const Motif& motif) {
    sorties_->afficherInters(motif);
}

void TfmPrincipale::ouvrirAuDemarrage(const QString& chemin) {
    // At start the document is unchanged, so Open would ask nothing before reading either.
    garde([&] { document_->ouvrir(chemin); });
}

// Returns true when the handler ran to its end and false once an exception has been shown. Slots
// need this wrapper because Qt does not support exceptions that leave a slot. An exception that
// derives from neither Erreur nor std::exception still passes through.
template <typename Gestionnaire> bool TfmPrincipale::garde(Gestionnaire&& gestionnaire) {
    try {
        gestionnaire();
        return true;
    } catch (const Erreur& erreur) {
        services_.dialogues.erreur(erreur.message(), erreur.detail());
    } catch (const std::exception& erreur) {
        services_.dialogues.erreur(QString::fromLocal8Bit(erreur.what()), {});
    }
    return false;
}

// False has two meanings: the gate was closed, which is silent, or the handler failed, which
// garde() has already shown. A caller that goes on only after success can treat both alike.
template <typename Gestionnaire> bool TfmPrincipale::commande(Gestionnaire&& gestionnaire) {
    if (occupee())
        return false;
    return garde(std::forward<Gestionnaire>(gestionnaire));
}

// garde() without the gate, for the run: commande() would drop its work for as long as btnStop is
// enabled.
bool TfmPrincipale::proteger(const std::function<void()>& gestionnaire) {
    return garde(gestionnaire);
}

bool TfmPrincipale::occupee() const {
    // The Stop button's enabled state is itself the mark of a run, so whoever enables or disables
    // it also shuts or opens the gate for the commands. The second half reads document_, which
    // must exist before the first call.
    return btnStop->isEnabled() || document_->attenteFichier();
}

void TfmPrincipale::construire() {
    setObjectName(QStringLiteral("fmPrincipale"));
    // The flags are listed one by one so that there is no maximise button, which would make no
    // sense on a window of fixed size.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFont(police(QStringLiteral("Arial"), 10));
    setWindowIcon(QIcon(QStringLiteral(":/MAINICON")));

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    client->setFixedSize(LargeurClient, HauteurClient);
    setCentralWidget(client);

    construireSequenceur(client);
    construirePanneau(client);
    construireControleDirect(client);
    construireMenu();

    // Each call puts its second control right behind its first, so the calls must keep the order
    // of the chain. They join controls of different groups, which is why they wait until all the
    // groups are built.
    setTabOrder(ListeSeq, cbConfirmerSuppression);
    setTabOrder(cbConfirmerSuppression, cbListeActionPort);
    setTabOrder(cbListeActionPort, cbModifDirecteSeq);
    setTabOrder(cbModifDirecteSeq, seTempo);
    setTabOrder(seTempo, ListeSeq);
    ListeSeq->setFocus();
    // A wheel turned on the way past must not pick another port.
    MoletteAuFocus::appliquer(cbListeActionPort);

    // The layout holds the window at its size hint, that is the fixed client area plus the menu
    // bar, so the user cannot resize it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void TfmPrincipale::construirePanneau(QWidget* client) {
    Panel1 = placer(new Panneau(client), "Panel1", 8, 8, 481, 73);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);

    static const char* const nomsDonnees[] = {"Label1", "Label2", "Label3", "Label4",
                                              "Label5", "Label6", "Label7", "Label8"};
    // Label k names data line k - 1: k = 1 gives D0 at x = 18 and k = 8 gives D7 at x = 186. Each
    // starts 2 pixels to the right of its light's left edge, at 16 and 184.
    for (int k = 1; k <= 8; ++k)
        etiquette(Panel1, nomsDonnees[k - 1], QStringLiteral("D%1").arg(k - 1), 18 + 24 * (k - 1),
                  24, 13, 13);
    // The last four captions are too wide for one row: Strobe spans 200 to 231 while A.Feed starts
    // at 224. Strobe and Init therefore sit higher, and a bevel starts at x = 216 and x = 264, the
    // middles of lights 9 (208 + 8) and 11 (256 + 8), to lead down to them.
    etiquette(Panel1, "Label12", QStringLiteral("Strobe"), 200, 8, 31, 13);
    etiquette(Panel1, "Label11", QStringLiteral("A.Feed"), 224, 24, 34, 13);
    etiquette(Panel1, "Label10", QStringLiteral("Init"), 256, 8, 15, 13);
    etiquette(Panel1, "Label9", QStringLiteral("Select"), 272, 24, 30, 13);
    placer(new Biseau(Panel1), "Bevel1", 216, 16, 9, 17);
    placer(new Biseau(Panel1), "Bevel3", 264, 16, 9, 17);

    for (int k = 1; k <= 12; ++k) {
        // Output k is kept at index k - 1, while object names and NomSortie() count from 1. The
        // empty name given here is replaced at once by the numbered one.
        Led[k - 1] = placer(new Voyant(Panel1), "", 16 + 24 * (k - 1), 40, 17, 17);
        Led[k - 1]->setObjectName(QStringLiteral("Led%1").arg(k));
        Led[k - 1]->setAccessibleName(QStringLiteral("Voyant ") + NomSortie(unsigned(k)));
    }

    cbListeActionPort = placer(new ChoixPort(Panel1), "cbListeActionPort", 320, 32, 145, 21);
    // The order of these items carries meaning: index 0 writes nothing, the next ones select
    // registers through registres::adressesDuChoix(), and FormCreate() chooses by number.
    cbListeActionPort->addItems(
        {QStringLiteral("Ne rien envoyer (test)"), QStringLiteral("Envoyer sur LPT1"),
         QStringLiteral("Envoyer sur LPT2"), QStringLiteral("Envoyer sur LPT3")});
    cbListeActionPort->setAccessibleName(QStringLiteral("Port"));
    // The fixed items must already be in the list, since PortChoisi treats those from index
    // registres::NombreChoix on as its own, to remove and add again.
    port_ =
        std::make_unique<PortChoisi>(*cbListeActionPort, services_.port, services_.racineSysteme);
    actualiserPorts();
    // A combo box selects its first item by itself when it is filled. Clearing that leaves no port
    // chosen until FormCreate() has its answer, and PortChoisi writes nothing for an index of 0 or
    // less.
    cbListeActionPort->setCurrentIndex(-1);
}

void TfmPrincipale::construireControleDirect(QWidget* client) {
    GroupBox1 = placer(new QGroupBox(QStringLiteral("Contrôle direct"), client), "GroupBox1", 8, 88,
                       481, 105);

    for (int k = 1; k <= 12; ++k) {
        // The same columns as the lights: the group and the panel both start at x = 8 of the
        // client area, so switch k stands straight below light k. Change one formula and the other
        // must follow.
        Inter[k - 1] = placer(new Interrupteur(GroupBox1), "", 16 + 24 * (k - 1), 24, 17, 49);
        Inter[k - 1]->setObjectName(QStringLiteral("Inter%1").arg(k));
        Inter[k - 1]->setAccessibleName(QStringLiteral("Interrupteur ") + NomSortie(unsigned(k)));
    }
    // Built after the loop because it takes the pointers as they are at this moment.
    bancInters_ =
        new BancInterrupteurs(QList<Interrupteur*>(std::begin(Inter), std::end(Inter)), this);

    Label13 = etiquette(GroupBox1, "Label13", QStringLiteral("Durée de maintien de cet état :"),
                        320, 16, 147, 13);
    seTempo = placer(new ChampTempo(GroupBox1), "seTempo", 320, 32, 57, 22);
    // Its caption without the colon, otherwise the group's caption would name it, and its unit.
    seTempo->setAccessibleName(QStringLiteral("Durée de maintien de cet état (secondes)"));
    Label14 = etiquette(GroupBox1, "Label14", QStringLiteral("secondes"), 392, 40, 43, 13);

    btnTousIntersOff = placer(new BoutonSouris(GroupBox1), "btnTousIntersOff", 320, 72, 73, 25);
    btnTousIntersOff->setText(QStringLiteral("Tout à 0"));
    btnTousIntersOn = placer(new BoutonSouris(GroupBox1), "btnTousIntersOn", 392, 72, 73, 25);
    btnTousIntersOn->setText(QStringLiteral("Tout à 1"));

    cbModifDirecteSeq =
        placer(new QCheckBox(QStringLiteral("Modification directe dans les lignes du séquenceur"),
                             GroupBox1),
               "cbModifDirecteSeq", 16, 80, 281, 17);
    cbModifDirecteSeq->setChecked(true);

    // The gauge and the countdown lie over the hold-time captions and field while a run shows them.
    Gauge1 = placer(new Jauge(services_.tic, GroupBox1), "Gauge1", 320, 16, 145, 11);
    Gauge1->setMaximum(1);
    Gauge1->setProgression(0);
    Gauge1->setAccessibleName(QStringLiteral("Progression du maintien"));
    Gauge1->hide();

    // The space at the end of the text keeps it off the frame, since the label is aligned to the
    // right.
    lblTempo = placer(new CompteARebours(QStringLiteral("0 ms "), GroupBox1), "lblTempo", 320, 32,
                      145, 25);
    lblTempo->setAccessibleName(QStringLiteral("Temps restant"));
    // A fixed size: a new count never lays the window out again.
    lblTempo->setFixedSize(lblTempo->size());
    lblTempo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblTempo->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // A child widget does not paint its palette's Window colour by default; without this the black
    // background would be missing and the field beneath would show through.
    lblTempo->setAutoFillBackground(true);
    QPalette couleurs = lblTempo->palette();
    couleurs.setColor(QPalette::Window, Qt::black);
    couleurs.setColor(QPalette::WindowText, QColor(0, 0xFF, 0));
    lblTempo->setPalette(couleurs);
    lblTempo->setFont(police(QStringLiteral("Courier"), 16, true));
    lblTempo->hide();
}

void TfmPrincipale::construireSequenceur(QWidget* client) {
    grpSeq = placer(new QGroupBox(QStringLiteral("Contrôle par séquenceur"), client), "grpSeq", 8,
                    200, 481, 161);

    modele_ = new ModeleSequence(this);
    // Twelve output states, then the hold time in seconds: "110000000011, T = 1" switches on
    // outputs 1, 2, 11 and 12 for one second. Played in order, the lit pairs close in from both
    // ends to the middle and go back out.
    static const char* const initiales[] = {
        "000000000000, T = 1", "110000000011, T = 1", "001100001100, T = 1", "000011110000, T = 1",
        "001100001100, T = 1", "110000000011, T = 1", "000000000000, T = 1"};
    for (const char* ligneInitiale : initiales)
        modele_->ajouter(QByteArray(ligneInitiale));

    ListeSeq = placer(new VueSequence(grpSeq), "ListeSeq", 16, 24, 281, 129);
    ListeSeq->setModel(modele_);
    // Needs the model and the view, and must exist before the list's callback below or the
    // selection handler in relier() asks it whether the program made the selection.
    edition_ = std::make_unique<EditionSequence>(*modele_, *ListeSeq);
    ListeSeq->setSelectionParLeProgramme([this] { return edition_->parLeProgramme(); });
    ListeSeq->setNomAccessible(QStringLiteral("Séquence"));
    delegue_ = new DelegueSequence(ListeSeq);
    // The delegate's count drives the group's caption: 7 gives "(7 lignes programmées)". The title
    // is compared first, so that it is set only when the count has changed.
    delegue_->apresDessin = [this](int nombre) {
        const QString titre =
            QStringLiteral("Contrôle par séquenceur (%1 lignes programmées)").arg(nombre);
        if (grpSeq->title() != titre)
            grpSeq->setTitle(titre);
    };
    ListeSeq->setItemDelegate(delegue_);
    // Lets the view measure one line and use its height for the rest, which matters when a file
    // brings many lines. It holds only while the delegate draws all lines at the same height.
    ListeSeq->setUniformItemSizes(true);
    ListeSeq->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListeSeq->setFont(police(QStringLiteral("Courier"), 10));
    QPalette couleurs = ListeSeq->palette();
    couleurs.setColor(QPalette::Text, QColor(0, 0, 0xFF));
    ListeSeq->setPalette(couleurs);

    // Inside this method the name hides the Bouton used for the dialogues' answers. The `bouton`
    // field is a reference to the window's own pointer, so the loop's assignment fills
    // btnInsererLigne and the others, even though the table is const. A null `bulle` means no
    // hint.
    struct Bouton {
        BoutonSouris*& bouton;
        const char* nom;
        int haut;
        const char* texte;
        const char* bulle;
    };
    const Bouton boutons[] = {
        {btnInsererLigne, "btnInsererLigne", 24, "Insérer", "Insérer une ligne"},
        {btnAjouterLigne, "btnAjouterLigne", 48, "Ajouter", "Ajouter une ligne à la fin"},
        {btnSupprimerLigne, "btnSupprimerLigne", 72, "Supprimer",
         "Supprimer la ligne sélectionnée"},
        {btnDeselectionner, "btnDeselectionner", 96, "Déselectionner", nullptr},
    };
    for (const Bouton& b : boutons) {
        b.bouton = placer(new BoutonSouris(grpSeq), b.nom, 320, b.haut, 89, 25);
        b.bouton->setText(QString::fromUtf8(b.texte));
        if (b.bulle)
            b.bouton->setToolTip(QString::fromUtf8(b.bulle));
    }
    const QIcon inserer = iconeDouble(QStringLiteral(":/INSERER"));
    btnInsererLigne->setIcon(inserer);
    btnAjouterLigne->setIcon(inserer);
    btnSupprimerLigne->setIcon(iconeDouble(QStringLiteral(":/SUPPRIMER")));
    for (BoutonSouris* b : {btnInsererLigne, btnAjouterLigne, btnSupprimerLigne})
        b->setIconSize(QSize(16, 16));
    btnDeselectionner->setToolButtonStyle(Qt::ToolButtonTextOnly);

    cbConfirmerSuppression =
        placer(new QCheckBox(QStringLiteral("Confirmer avant suppression"), grpSeq),
               "cbConfirmerSuppression", 320, 136, 153, 17);
    cbConfirmerSuppression->setChecked(true);

    btnExecuter = placer(new BoutonSouris(grpSeq), "btnExecuter", 424, 24, 41, 49);
    btnExecuter->setToolTip(QStringLiteral("Démarrer la séquence"));
    // Picture buttons: the name says what the picture shows; the hint stays their description.
    btnExecuter->setAccessibleName(QStringLiteral("Exécuter"));
    btnExecuter->setIcon(iconeSimple(QStringLiteral(":/EXECUTER")));
    btnStop = placer(new BoutonSouris(grpSeq), "btnStop", 424, 72, 41, 49);
    btnStop->setToolTip(QStringLiteral("Arrêter la séquence"));
    btnStop->setAccessibleName(QStringLiteral("Arrêter"));
    btnStop->setIcon(iconeSimple(QStringLiteral(":/STOP")));
    for (BoutonSouris* b : {btnExecuter, btnStop}) {
        b->setIconSize(QSize(32, 32));
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    }
    // Enabled, this button would make occupee() true and shut out the commands, so it starts
    // disabled and the window starts idle.
    btnStop->setEnabled(false);

    lblAnnonce = new Annonce(grpSeq);
    lblAnnonce->setObjectName(QStringLiteral("lblAnnonce"));
}

void TfmPrincipale::construireMenu() {
    menuBar()->setObjectName(QStringLiteral("MainMenu1"));
    Fichier1 = menuBar()->addMenu(QStringLiteral("&Fichier"));
    Fichier1->setObjectName(QStringLiteral("Fichier1"));
    // The texts are decoded as UTF-8 because of their accents, the names as Latin-1 because they
    // are plain ASCII. An ampersand marks the letter that Alt reaches.
    const auto item = [this](const char* nom, const char* texte) {
        QAction* action = Fichier1->addAction(QString::fromUtf8(texte));
        action->setObjectName(QString::fromLatin1(nom));
        return action;
    };
    mnuNouveau = item("mnuNouveau", "&Nouveau");
    mnuOuvrir = item("mnuOuvrir", "&Ouvrir...");
    mnuInsererFichier = item("mnuInsererFichier", "Insérer...");
    mnuEnregistrer = item("mnuEnregistrer", "&Enregistrer");
    mnuEnregistrerSous = item("mnuEnregistrerSous", "En&registrer sous...");
    Fichier1->addSeparator()->setObjectName(QStringLiteral("N2"));
    mnuQuitter = item("mnuQuitter", "&Quitter");
}

void TfmPrincipale::relier() {
    // The arrows change the port with the list closed, and Qt tells no one: the choice is said.
    connect(cbListeActionPort, &QComboBox::activated, this, [this] {
        // `activated` comes from the user's choice only, so the setCurrentIndex() calls in
        // FormCreate() and PortChoisi do not come through here. Nothing is announced when the gate
        // was closed or the change failed.
        if (commande([this] { cbListeActionPortChange(); }))
            lblAnnonce->annoncer(QStringLiteral("Port : ") + cbListeActionPort->currentText());
    });
    // Not a command: the list shows the kernel's ports as they are now whenever it opens, which
    // changes neither the choice nor the outputs.
    connect(cbListeActionPort, &ChoixPort::ouverture, this,
            [this] { garde([this] { actualiserPorts(); }); });
    // The outer function is kept by the connection and so copies the pointer; the inner one may
    // capture by reference, because commande() runs it before returning.
    for (Interrupteur* inter : Inter)
        connect(inter, &Interrupteur::clique, this,
                [this, inter] { commande([&] { SetPositionInter(inter); }); });
    // One handler serves both buttons and learns from its argument which was pressed.
    for (BoutonSouris* b : {btnTousIntersOff, btnTousIntersOn})
        connect(b, &QToolButton::clicked, this,
                [this, b] { commande([&] { btnTousIntersOnClick(b); }); });
    // This signal also follows a setValue() made by the program, which is why ListeSeqClick()
    // blocks the field's signals while it loads a line's hold time.
    connect(seTempo, &QSpinBox::valueChanged, this,
            [this] { commande([this] { seTempoChange(); }); });

    connect(ListeSeq, &VueSequence::selectionChoisie, this, [this] {
        // The program's own selections are passed over: the insert and delete handlers select a
        // line and then call ListeSeqClick() themselves, and would otherwise apply it twice. An
        // emptied selection has no line to apply.
        if (!edition_->parLeProgramme() && indexSelectionne() >= 0)
            commande([this] { ListeSeqClick(); });
    });
    for (BoutonSouris* b : {btnInsererLigne, btnAjouterLigne})
        connect(b, &QToolButton::clicked, this,
                [this, b] { commande([&] { btnInsererLigneClick(b); }); });
    connect(btnSupprimerLigne, &QToolButton::clicked, this,
            [this] { commande([this] { btnSupprimerLigneClick(); }); });
    connect(btnDeselectionner, &QToolButton::clicked, this,
            [this] { commande([this] { btnDeselectionnerClick(); }); });
    connect(btnExecuter, &QToolButton::clicked, this,
            [this] { commande([this] { btnExecuterClick(); }); });
    // Stop goes through garde() and not commande(): it can be clicked only while it is enabled,
    // which is exactly when the gate is closed.
    connect(btnStop, &QToolButton::clicked, this,
            [this] { garde([this] { btnStopClick(btnStop); }); });

    // The Save items are worked out each time the menu opens, so changes to the list need not
    // update them.
    connect(Fichier1, &QMenu::aboutToShow, this, [this] { commande([this] { Fichier1Click(); }); });
    connect(mnuNouveau, &QAction::triggered, this,
            [this] { commande([this] { mnuNouveauClick(); }); });
    connect(mnuOuvrir, &QAction::triggered, this,
            [this] { commande([this] { mnuOuvrirClick(); }); });
    connect(mnuInsererFichier, &QAction::triggered, this,
            [this] { commande([this] { mnuInsererFichierClick(); }); });
    // The save's own result is dropped here; it serves the callbacks given to Document.
    connect(mnuEnregistrer, &QAction::triggered, this,
            [this] { commande([this] { mnuEnregistrerClick(); }); });
    connect(mnuEnregistrerSous, &QAction::triggered, this,
            [this] { commande([this] { mnuEnregistrerSousClick(); }); });
    connect(mnuQuitter, &QAction::triggered, this,
            [this] { commande([this] { mnuQuitterClick(); }); });

    connect(qApp, &QGuiApplication::commitDataRequest, this, &TfmPrincipale::demandeFinDeSession);
    // Installed on the application, the filter is called for the events of all objects in the main
    // thread, not just the window's, and before they receive them.
    qApp->installEventFilter(this);
}

void TfmPrincipale::closeEvent(QCloseEvent* evenement) {
    // The log-off's query has already had its answer.
    if (finDeSession_) {
        evenement->accept();
        return;
    }
    evenement->setAccepted(fermeturePermise());
}

bool TfmPrincipale::fermeturePermise() {
    bool CanClose = true;
    // CanClose starts true and FormCloseQuery() sets it only once fermer() has returned. If that
    // throws, the value would still allow closing, so a failure is turned into a refusal and the
    // window stays open with its lines.
    if (!garde([&] { FormCloseQuery(CanClose); }))
        CanClose = false;
    return CanClose;
}

void TfmPrincipale::FormCreate() {
    const Bouton reponse = services_.dialogues.message(
        QStringLiteral("Une imprimante est-elle connectée à votre ordinateur?"),
        GenreMessage::Confirmation, Bouton::Oui | Bouton::Non);
    if (reponse == Bouton::Oui) {
        cbListeActionPort->setCurrentIndex(0);
        services_.dialogues.message(
            QStringLiteral("L'envoi sur port parallèle est désactivé.\r\nVous pourrez le réactiver "
                           "à tout moment."),
            GenreMessage::Information, Bouton::OK);
    } else {
        // Any answer but Oui comes here. Counting from 0, item 2 is "Envoyer sur LPT2".
        cbListeActionPort->setCurrentIndex(2);
    }
    // Called by hand, since setCurrentIndex() does not emit `activated`. It must come before the
    // write below, which uses the registers it sets.
    cbListeActionPortChange();
    AfficherTitre(QStringLiteral("Sans_Nom.dat"));
    // The initial lines were put straight into the model; the document starts as unmodified all
    // the same.
    document_->marquerModifie(false);
    const Motif eteint = Motif::toutA(false);
    AfficherInters(eteint);
    AfficherLeds(eteint);
    // Sent after the display is set: if the port refuses, the exception skips only what follows,
    // and the switches and lights already show everything off. With item 0 chosen nothing is
    // written.
    EnvoyerSurPort(eteint);
    Arreter_ = false;
}

// A negative result means that no line is selected; callers test for it before they index the
// model.
int TfmPrincipale::indexSelectionne() const {
    return edition_->indexSelectionne();
}
