// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Qt's real file dialog, as the program shows it, driven by the X server's own keys (xdotool,
// through XTEST) on a private X server: the keys go through the dialog's name field, its
// completer and its buttons as a user's do. Meanwhile a timer on the window's thread measures
// the longest time that thread went without handling its events.
//
//     DialogueAuClavier clavier(dossier, {"a.dat"});
//     clavier.taper("a.dat").puis([](QFileDialog* d) { ... }).touche("Return");
//     const auto choisi = clavier.jouer([&] { return dialogues.fichierAOuvrir(); });
#include "pendant_dialogue.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include <functional>
#include <memory>
#include <vector>

class DialogueAuClavier {
public:
    using Verification = std::function<void(QFileDialog*)>;

    // The dialog shows `dossier` once it is up; the keys wait until its list shows `attendus`,
    // which the name field's completion needs.
    DialogueAuClavier(QString dossier, QStringList attendus)
        : dossier_(std::move(dossier))
        , attendus_(std::move(attendus)) {}

    // Text typed into the focused field, one key per character.
    DialogueAuClavier& taper(const QString& texte) {
        etapes_.push_back(
            {{QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), texte},
             int(texte.size()),
             {}});
        return *this;
    }
    // Keys by their X names, one after the other: "Return", "Delete", "shift+Tab".
    DialogueAuClavier& touche(const QString& noms) {
        const QStringList liste = noms.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        etapes_.push_back({QStringList{QStringLiteral("key")} + liste, int(liste.size()), {}});
        return *this;
    }
    // A check on the dialog once the keys before it have been handled.
    DialogueAuClavier& puis(Verification verification) {
        etapes_.push_back({{}, 0, std::move(verification)});
        return *this;
    }

    // A box that the next keys open over the dialog (Qt's question before replacing a file) is
    // answered with this button. The keys' handling waits under the box until it is answered,
    // so the answer cannot be a step of its own.
    DialogueAuClavier& repondre(QMessageBox::StandardButton bouton) {
        return puis([bouton](QFileDialog* dialogue) {
            auto* minuterie = new QTimer(dialogue);
            minuterie->setInterval(5);
            QObject::connect(minuterie, &QTimer::timeout, [minuterie, bouton] {
                auto* boite = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (!boite || !boite->isVisible() || !boite->button(bouton))
                    return;
                minuterie->stop();
                minuterie->deleteLater();
                boite->button(bouton)->click();
            });
            minuterie->start();
        });
    }

    // Runs `montrer`, which shows the modal dialog and returns once it is closed, and plays the
    // steps on the dialog. A dialog still open after the last step (a check failed, a key went
    // astray) is closed, so that `montrer` returns.
    template <class Montrer> auto jouer(Montrer montrer) {
        QElapsedTimer horloge;
        qint64 dernier = 0;
        QTimer battement;
        battement.setInterval(10);
        QObject::connect(&battement, &QTimer::timeout, [&] {
            const qint64 maintenant = horloge.elapsed();
            plusLongSilence_ = std::max(plusLongSilence_, maintenant - dernier);
            dernier = maintenant;
        });
        pendantLeDialogue([this, &horloge, &battement](QWidget* w) {
            auto* dialogue = qobject_cast<QFileDialog*>(w);
            if (!dialogue) {
                w->close();
                QFAIL("the modal window is no file dialog");
            }
            horloge.start();
            battement.start();
            jouerSur(dialogue);
            if (dialogue->isVisible()) {
                resteOuvert_ = true;
                dialogue->reject();
            }
        });
        auto resultat = montrer();
        battement.stop();
        return resultat;
    }

    // In milliseconds, from the dialog's showing to its close.
    qint64 plusLongSilence() const { return plusLongSilence_; }
    // The dialog was still open after the last step.
    bool resteOuvert() const { return resteOuvert_; }

    static QLineEdit* champ(QFileDialog* dialogue) {
        return dialogue->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    }

    // The names the dialog's list shows.
    static QStringList nomsMontres(QFileDialog* dialogue) {
        QStringList noms;
        auto* vue = dialogue->findChild<QAbstractItemView*>(QStringLiteral("listView"));
        if (!vue)
            return noms;
        const QModelIndex racine = vue->rootIndex();
        for (int i = 0; i < vue->model()->rowCount(racine); ++i)
            noms.append(vue->model()->index(i, 0, racine).data().toString());
        noms.sort();
        return noms;
    }

private:
    struct Etape {
        QStringList arguments; // of xdotool; none for a check
        int touches;           // the keys, modifiers aside, that it presses
        Verification verification;
    };

    // Counts the keys, modifiers aside, that the X server delivers to the program's windows:
    // each reaches one window once, whether the dialog, a box over it or a popup has the focus.
    class Compteur : public QObject {
    public:
        Compteur() { qApp->installEventFilter(this); }
        ~Compteur() override { qApp->removeEventFilter(this); }
        int nombre = 0;

    protected:
        bool eventFilter(QObject* objet, QEvent* evenement) override {
            if (evenement->type() == QEvent::KeyPress && evenement->spontaneous() &&
                objet->isWindowType()) {
                const int cle = static_cast<QKeyEvent*>(evenement)->key();
                if (cle != Qt::Key_Shift && cle != Qt::Key_Control && cle != Qt::Key_Alt &&
                    cle != Qt::Key_Meta && cle != Qt::Key_AltGr)
                    ++nombre;
            }
            return false;
        }
    };

    void jouerSur(QFileDialog* dialogue) {
        dialogue->setDirectory(dossier_);
        QTRY_COMPARE_WITH_TIMEOUT(nomsMontres(dialogue), attendus_, 20000);
        dialogue->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(dialogue));
        QLineEdit* nom = champ(dialogue);
        QVERIFY(nom);
        nom->setFocus();
        nom->clear();
        QTRY_VERIFY(nom->hasFocus());
        Compteur compteur;
        int attendues = 0;
        for (const Etape& etape : etapes_) {
            if (etape.verification) {
                etape.verification(dialogue);
            } else {
                attendues += etape.touches;
                xdotool(etape.arguments);
                if (QTest::currentTestFailed())
                    return;
                QTRY_VERIFY_WITH_TIMEOUT(compteur.nombre >= attendues, 20000);
                QCoreApplication::processEvents();
            }
            if (QTest::currentTestFailed() || !dialogue->isVisible())
                return;
        }
    }

    // Runs xdotool on its own while the window's thread goes on handling its events.
    static void xdotool(const QStringList& arguments) {
        QProcess outil;
        outil.start(QStringLiteral("xdotool"), arguments);
        QVERIFY2(outil.waitForStarted(), "xdotool did not start");
        QTRY_VERIFY_WITH_TIMEOUT(outil.state() == QProcess::NotRunning, 30000);
        QVERIFY2(outil.exitStatus() == QProcess::NormalExit && outil.exitCode() == 0,
                 outil.readAllStandardError().constData());
    }

    QString dossier_;
    QStringList attendus_;
    std::vector<Etape> etapes_;
    qint64 plusLongSilence_ = 0;
    bool resteOuvert_ = false;
};
