// SPDX-License-Identifier: GPL-3.0-or-later
// A box made ready for the X window manager before it is first shown: its frame and its time.
#include "gestionnaire_fenetres.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QList>
#include <QTimer>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace {

// The longest wait for the X server's and the window manager's answers.
constexpr int AttenteMaxMs = 500;

struct Liberer {
    void operator()(void* p) const { std::free(p); }
};
template <typename T> using Reponse = std::unique_ptr<T, Liberer>;

xcb_atom_t atome(xcb_connection_t* c, const char* nom) {
    const Reponse<xcb_intern_atom_reply_t> r(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, false, uint16_t(qstrlen(nom)), nom), nullptr));
    return r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// Whether the window manager says it answers `voulu`.
bool gere(xcb_connection_t* c, xcb_window_t racine, xcb_atom_t voulu) {
    const xcb_atom_t prisesEnCharge = atome(c, "_NET_SUPPORTED");
    const Reponse<xcb_get_property_reply_t> r(xcb_get_property_reply(
        c, xcb_get_property(c, false, racine, prisesEnCharge, XCB_ATOM_ATOM, 0, 4096), nullptr));
    if (!r || r->format != 32)
        return false;
    const auto* atomes = static_cast<const xcb_atom_t*>(xcb_get_property_value(r.get()));
    const int nombre = xcb_get_property_value_length(r.get()) / 4;
    for (int i = 0; i < nombre; ++i)
        if (atomes[i] == voulu)
            return true;
    return false;
}

// Runs the window's events, without user input, until the X server has told that each of the
// properties awaited changed on the window. Qt reads each notice after this filter: it takes its
// time from it.
class AttenteProprietes final : public QAbstractNativeEventFilter {
public:
    AttenteProprietes(xcb_window_t fenetre, QList<xcb_atom_t> attendus)
        : fenetre_(fenetre)
        , attendus_(std::move(attendus)) {}

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* evenement = static_cast<const xcb_generic_event_t*>(message);
        if ((evenement->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
            return false;
        const auto* notice = reinterpret_cast<const xcb_property_notify_event_t*>(evenement);
        if (notice->window == fenetre_ && attendus_.removeAll(notice->atom) > 0 &&
            attendus_.isEmpty())
            boucle_.quit();
        return false;
    }

    void attendre() {
        if (attendus_.isEmpty())
            return;
        QCoreApplication::instance()->installNativeEventFilter(this);
        QTimer::singleShot(AttenteMaxMs, &boucle_, &QEventLoop::quit);
        boucle_.exec(QEventLoop::ExcludeUserInputEvents);
        QCoreApplication::instance()->removeNativeEventFilter(this);
    }

private:
    xcb_window_t fenetre_;
    QList<xcb_atom_t> attendus_;
    QEventLoop boucle_;
};

} // namespace

void preparerPourLeGestionnaire(QWidget& fenetre) {
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return;
    xcb_connection_t* c = x11->connection();
    const auto id = xcb_window_t(fenetre.winId());
    const Reponse<xcb_query_tree_reply_t> arbre(
        xcb_query_tree_reply(c, xcb_query_tree(c, id), nullptr));
    if (!arbre)
        return;

    // A property of the box's own changes: the X server's notice bears its time of now.
    const xcb_atom_t heure = atome(c, "_BRIVAUNE_HEURE");
    QList<xcb_atom_t> attendus;
    if (heure != XCB_ATOM_NONE) {
        xcb_change_property(c, XCB_PROP_MODE_APPEND, id, heure, XCB_ATOM_INTEGER, 32, 0, nullptr);
        attendus.append(heure);
    }
    // The window manager's answer sets the frame's size on the box, where Qt reads it.
    const xcb_atom_t demande = atome(c, "_NET_REQUEST_FRAME_EXTENTS");
    if (demande != XCB_ATOM_NONE && gere(c, arbre->root, demande)) {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = id;
        message.type = demande;
        xcb_send_event(c, false, arbre->root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char*>(&message));
        attendus.append(atome(c, "_NET_FRAME_EXTENTS"));
    }
    xcb_flush(c);
    AttenteProprietes(id, attendus).attendre();
    if (heure != XCB_ATOM_NONE) {
        xcb_delete_property(c, id, heure);
        xcb_flush(c);
    }
}
