#pragma once

#include "platform/fs/sharedfolder.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <memory>

#include <sys/stat.h>

// A workstation's signs of life. Each running workstation keeps a file of its
// own in the users folder ("Senal_<six letters or digits>.TXT"), born under
// its name before the workstation looks for the others, held locked for as
// long as it runs, and rewritten every period by a thread of its own with a
// counter that changes at each renewal: what place it holds (its slot's name
// and mark, none while it starts), since when, and who it is. Nobody else
// writes it, so two workstations that start at one moment cannot lose each
// other's, whatever their mounts carry. A looker judges another workstation
// by what it sees, timed by its own steady clock: alive while its sign's lock
// is held, while its process is seen running on this machine, or while its
// sign is seen changing; gone once its process is seen ended, or once the
// looker has seen its sign stay the same for a whole lapse (many renewals).
// No clock of another machine is read to decide anything: the time a sign
// states is only said to the user.

// Who a workstation's process is, as it says it of itself.
struct IdentidadPuesto {
    qint64 cuenta = -1;
    QString arranque;  // "<boot>:<process namespace>"; empty where /proc cannot be read
    qint64 pid = 0;
    qulonglong inicio = 0;  // its start, in clock ticks since the boot
    QString maquina;

    // This process.
    static const IdentidadPuesto& propia();
    // "<account> <boot> <process> <its start> <machine>" ("-" for what is not known).
    QString texto() const;
    // Read back from the words of such a text, from `desde` on.
    static IdentidadPuesto leer(const QStringList& palabras, qsizetype desde);
};

enum class ProcesoPuesto { Vivo, Muerto, Desconocido };

// Whether the process runs on this machine, looked at in /proc by its number
// and its start (a number given again to another process says nothing of
// it): running whatever its account. Unknown for another machine or process
// namespace, or where /proc does not show every account's processes.
ProcesoPuesto procesoPuesto(const IdentidadPuesto& quien);

namespace senal {

// The renewal period (GQ130_VIGENCIA_PUESTO_MS, 5 s by default).
std::chrono::milliseconds periodo();
// A sign seen unchanged this long is silent: its holder missed three renewals.
qint64 msCallada();
// A sign seen unchanged this long is a gone holder's: twelve renewals missed.
qint64 msLapso();
// The clock lookers time signs by (steady; never another machine's).
qint64 ahoraMs();
// The clock a workstation times its own renewals by: it counts the time the
// machine slept (CLOCK_BOOTTIME), which the others' clocks count too.
qint64 vidaMs();
// Replaces that clock (tests: a machine's sleep the steady clock does not
// see); nullptr gives it back.
void setRelojVida(qint64 (*reloj)());

bool esNombre(const QString& nombre);

}  // namespace senal

// A sign as read from its file.
struct SenalLeida {
    QString fichero;
    QByteArray contenido;  // as read: any change is a renewal
    QString puesto;        // the place it names; empty while its workstation starts
    QString marca;         // that place's slot mark
    qint64 desde = 0;      // since when it holds it (ms since the epoch, by its own clock: only said)
    IdentidadPuesto quien;
    bool retenida = false;  // its lock is held by another open, seen from here
    bool dadaPorIda = false;  // a looker that proved it gone but could not remove it marked it so
    dev_t dev = 0;
    ino_t ino = 0;
};

// What a looker has made of a sign.
enum class Vida {
    Viva,      // its lock held, its process seen, or its sign seen changing
    Incierta,  // met a moment ago: not yet seen changing nor silent
    Callada,   // seen unchanged past three renewals: stopped, cut off or gone
    Ida,       // its process seen ended, or its sign unchanged for a whole lapse
};

// What this workstation has seen of the others' signs, timed by its own clock.
class VigiaPuestos {
public:
    // Every sign of the folder but `propia`'s, read now.
    QList<SenalLeida> leer(const fs::Folder& carpeta, const QString& propia = QString()) const;
    // The sign as read now: changed since it was last seen, it is alive.
    Vida juzgar(const SenalLeida& s);
    // How long this looker has seen it as it is now; and how long until it
    // would be gone if it stays so.
    qint64 msSinCambio(const SenalLeida& s) const;
    qint64 msHastaIda(const SenalLeida& s) const;
    // Removes a gone holder's sign, only while its name leads to the file
    // read; where this account may not remove it (another account's, in a
    // sticky folder), marks it gone in its place, so that the next looker
    // need not watch it for a lapse. Its holder, alive after all, writes
    // over the mark at its next renewal.
    static void quitar(const fs::Folder& carpeta, const SenalLeida& s);

private:
    struct Visto {
        QByteArray contenido;
        qint64 desde = 0;  // when this looker first saw it so
        bool cambio = false;
    };
    QHash<QString, Visto> m_vistos;
};

// This workstation's own sign.
class SenalPropia {
public:
    SenalPropia();
    ~SenalPropia();
    SenalPropia(const SenalPropia&) = delete;
    SenalPropia& operator=(const SenalPropia&) = delete;

    // Born in the folder, held and renewed from then on; false with errno.
    bool publicar(const fs::Folder& carpeta);
    bool publicada() const;
    QString fichero() const;
    // The place it names from now on (written at once); empty names none.
    void nombrar(const QString& puesto, const QString& marca, qint64 desde);
    // Whether its name still leads to its file (a co-worker may remove it,
    // and a looker removes it once it judged this workstation gone).
    bool sigueNombrada() const;
    // The longest stretch between two renewals since it was last asked,
    // by the clock that counts the machine's sleep (a process stopped, a
    // machine suspended, a folder out of reach, a renewal that cannot
    // finish: one under way counts as far as it has gone); emptied by
    // asking. Read from what the renewals left, never waiting for one.
    qint64 tomarMayorHueco();
    // Whether, since it was last asked, a renewal found its sign no longer
    // its own (its name gone or leading to another file: put back at once;
    // its content written over, a looker's mark of it gone included);
    // emptied by asking. Never waits for a renewal.
    bool tomarInterrupcion();
    // Whether its name leads to its file and the file holds what its last
    // renewal wrote (not marked gone, not written over), looked at now by
    // whoever asks, without waiting for a renewal.
    bool sigueSiendoPropia() const;
    // Stops the renewals and removes its name.
    void retirar();

private:
    class Hilo;
    std::unique_ptr<Hilo> m_hilo;
};
