// SPDX-License-Identifier: GPL-3.0-or-later
// A small X session manager (XSMP, through libSM) for the log-off tests: the program under test
// connects to it as every desktop program does, and the test drives it through its standard
// input, one command a line, and reads what the client did on its standard output.
//
// Output: first the address for SESSION_MANAGER, then one line per event:
//   client                 a client has registered
//   interaction            a client asked to interact; it is always granted
//   fin-interaction 0|1    the client is done interacting; 1: it cancels the log-off
//   sauve 0|1              the client is done saving; 0: it failed or refused
//   ferme                  the client closed its connection
// Input:
//   sauver any|none        a log-off (shutdown) save with that interaction style
//   mourir                 tells the client to end
//   annuler                tells the client the log-off was cancelled
#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

SmsConn client = nullptr;
std::vector<IceConn> connexions;

void dire(const char* ligne) {
    std::printf("%s\n", ligne);
    std::fflush(stdout);
}

Status enregistrer(SmsConn conn, SmPointer, char* idPrecedent) {
    char* id = idPrecedent ? idPrecedent : SmsGenerateClientID(conn);
    SmsRegisterClientReply(conn, id);
    if (!idPrecedent)
        std::free(id);
    dire("client");
    return 1;
}

void demandeInteraction(SmsConn conn, SmPointer, int) {
    dire("interaction");
    SmsInteract(conn);
}

void finInteraction(SmsConn, SmPointer, Bool annule) {
    dire(annule ? "fin-interaction 1" : "fin-interaction 0");
}

void demandeSauvegarde(SmsConn, SmPointer, int, Bool, int, Bool, Bool) {}

void phase2(SmsConn conn, SmPointer) {
    SmsSaveYourselfPhase2(conn);
}

void sauve(SmsConn, SmPointer, Bool reussi) {
    dire(reussi ? "sauve 1" : "sauve 0");
}

void fermeture(SmsConn conn, SmPointer, int nombre, char** raisons) {
    SmFreeReasons(nombre, raisons);
    IceConn ice = SmsGetIceConnection(conn);
    SmsCleanUp(conn);
    IceSetShutdownNegotiation(ice, False);
    IceCloseConnection(ice);
    for (auto it = connexions.begin(); it != connexions.end(); ++it)
        if (*it == ice) {
            connexions.erase(it);
            break;
        }
    if (conn == client)
        client = nullptr;
    dire("ferme");
}

void proprietes(SmsConn, SmPointer, int nombre, SmProp** props) {
    for (int i = 0; i < nombre; ++i)
        SmFreeProperty(props[i]);
    std::free(props);
}

void suppression(SmsConn, SmPointer, int nombre, char** noms) {
    for (int i = 0; i < nombre; ++i)
        std::free(noms[i]);
    std::free(noms);
}

void lecture(SmsConn conn, SmPointer) {
    SmsReturnProperties(conn, 0, nullptr);
}

Status nouveauClient(SmsConn conn, SmPointer, unsigned long* masque, SmsCallbacks* rappels,
                     char**) {
    client = conn;
    *masque = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask |
              SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask |
              SmsSaveYourselfDoneProcMask | SmsCloseConnectionProcMask | SmsSetPropertiesProcMask |
              SmsDeletePropertiesProcMask | SmsGetPropertiesProcMask;
    rappels->register_client.callback = enregistrer;
    rappels->interact_request.callback = demandeInteraction;
    rappels->interact_done.callback = finInteraction;
    rappels->save_yourself_request.callback = demandeSauvegarde;
    rappels->save_yourself_phase2_request.callback = phase2;
    rappels->save_yourself_done.callback = sauve;
    rappels->close_connection.callback = fermeture;
    rappels->set_properties.callback = proprietes;
    rappels->delete_properties.callback = suppression;
    rappels->get_properties.callback = lecture;
    return 1;
}

// Local clients only, on a private socket: no cookie is needed.
Bool parHote(char*) {
    return True;
}

void commande(const std::string& ligne) {
    if (!client)
        return;
    if (ligne == "sauver any")
        SmsSaveYourself(client, SmSaveBoth, True, SmInteractStyleAny, False);
    else if (ligne == "sauver none")
        SmsSaveYourself(client, SmSaveBoth, True, SmInteractStyleNone, False);
    else if (ligne == "mourir")
        SmsDie(client);
    else if (ligne == "annuler")
        SmsShutdownCancelled(client);
    IceFlush(SmsGetIceConnection(client));
}

// Answers the test's commands on standard input and the clients' messages, until standard input
// closes (status 0) or polling fails (1).
int servir(const std::vector<IceListenObj>& locales) {
    std::string tampon;
    for (;;) {
        std::vector<pollfd> attentes;
        attentes.push_back({STDIN_FILENO, POLLIN, 0});
        for (IceListenObj e : locales)
            attentes.push_back({IceGetListenConnectionNumber(e), POLLIN, 0});
        for (IceConn c : connexions)
            attentes.push_back({IceConnectionNumber(c), POLLIN, 0});
        if (poll(attentes.data(), attentes.size(), -1) < 0)
            return 1;
        // The connections polled; one accepted below has no entry in `attentes` yet.
        const std::vector<IceConn> vues = connexions;

        if (attentes[0].revents & (POLLIN | POLLHUP)) {
            char bloc[256];
            const ssize_t lus = read(STDIN_FILENO, bloc, sizeof bloc);
            if (lus <= 0)
                return 0;
            tampon.append(bloc, std::size_t(lus));
            for (std::size_t fin; (fin = tampon.find('\n')) != std::string::npos;) {
                commande(tampon.substr(0, fin));
                tampon.erase(0, fin + 1);
            }
        }
        for (std::size_t i = 0; i < locales.size(); ++i) {
            if (!(attentes[1 + i].revents & POLLIN))
                continue;
            IceAcceptStatus statut;
            IceConn c = IceAcceptConnection(locales[i], &statut);
            if (c && statut == IceAcceptSuccess)
                connexions.push_back(c);
        }
        for (std::size_t i = 0; i < vues.size(); ++i) {
            if (!(attentes[1 + locales.size() + i].revents & (POLLIN | POLLHUP)))
                continue;
            IceConn c = vues[i];
            if (IceProcessMessages(c, nullptr, nullptr) != IceProcessMessagesIOError)
                continue;
            // Gone without a goodbye, unless the close callback has already let it go.
            for (auto it = connexions.begin(); it != connexions.end(); ++it)
                if (*it == c) {
                    connexions.erase(it);
                    if (client && SmsGetIceConnection(client) == c) {
                        SmsCleanUp(client);
                        client = nullptr;
                    }
                    IceSetShutdownNegotiation(c, False);
                    IceCloseConnection(c);
                    dire("ferme");
                    break;
                }
        }
    }
}

} // namespace

int main() {
    char erreur[256] = {};
    if (!SmsInitialize("Brivaune", "1.0", nouveauClient, nullptr, parHote, sizeof erreur, erreur)) {
        std::fprintf(stderr, "SmsInitialize: %s\n", erreur);
        return 1;
    }
    int nombre = 0;
    IceListenObj* ecoutes = nullptr;
    if (!IceListenForConnections(&nombre, &ecoutes, sizeof erreur, erreur)) {
        std::fprintf(stderr, "IceListenForConnections: %s\n", erreur);
        return 1;
    }
    std::vector<IceListenObj> locales;
    for (int i = 0; i < nombre; ++i) {
        IceSetHostBasedAuthProc(ecoutes[i], parHote);
        char* id = IceGetListenConnectionString(ecoutes[i]);
        if (std::strncmp(id, "local/", 6) == 0)
            locales.push_back(ecoutes[i]);
        std::free(id);
    }
    if (locales.empty()) {
        std::fprintf(stderr, "no local transport\n");
        IceFreeListenObjs(nombre, ecoutes);
        return 1;
    }
    char* adresse = IceComposeNetworkIdList(int(locales.size()), locales.data());
    dire(adresse);
    std::free(adresse);
    const int statut = servir(locales);
    // Closing the listening sockets removes their files from /tmp/.ICE-unix.
    IceFreeListenObjs(nombre, ecoutes);
    return statut;
}
