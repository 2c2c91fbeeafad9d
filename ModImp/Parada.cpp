#include "ModImp/Parada.h"

#include <csignal>

namespace Parada {

namespace {

volatile std::sig_atomic_t g_senal = 0;

// Only what is safe inside a handler: the run does the rest at its next step.
void anotar(int p_intSenal) { g_senal = p_intSenal; }

}  // namespace

void Instalar() {
    struct sigaction accion {};
    accion.sa_handler = anotar;
    sigemptyset(&accion.sa_mask);
    accion.sa_flags = SA_RESTART;
    for (int senal : {SIGTERM, SIGINT, SIGHUP}) sigaction(senal, &accion, nullptr);
}

int intSenal() { return g_senal; }

QString strNombre(int p_intSenal) {
    switch (p_intSenal) {
    case SIGTERM: return QStringLiteral("SIGTERM");
    case SIGINT: return QStringLiteral("SIGINT");
    case SIGHUP: return QStringLiteral("SIGHUP");
    default: return QString::number(p_intSenal);
    }
}

}  // namespace Parada
