#include "libs/backup/RestauracionInterrumpida.h"

#include "common/BFG_FIC.h"
#include "platform/dao/lockfile.h"
#include "platform/fs/sharedfolder.h"
#include "platform/vb/error.h"
#include "platform/win/userfiles.h"
#include "platform/win/workfiles.h"

#include <QDebug>
#include <QFileInfo>
#include <QRegularExpression>

#include <sys/stat.h>

namespace RestauracionInterrumpida {
namespace {

const QString kBak = QStringLiteral("_bak");

QString base(const QString& nombreBD) { return BFG_FIC::strExtraerNombreSinExtension(nombreBD); }

// One of the names `conservacion` gives: <name><number>.BAK.
bool esNombreConservado(const QString& nombreBD, const QString& nombre) {
    static const QRegularExpression numero(QStringLiteral("^[0-9]+\\.BAK$"));
    const QString b = base(nombreBD);
    return nombre.startsWith(b) && numero.match(nombre.mid(b.size())).hasMatch();
}

struct Hallazgo {
    fs::Folder bak;
    QStringList nombres;
};

Hallazgo buscar(const QString& rutaBD) {
    Hallazgo h;
    const QFileInfo bd(BFG_FIC::strRutaSistema(rutaBD));
    const fs::Folder carpeta = fs::Folder::open(bd.absolutePath(), fs::Kind::AsFound);
    struct stat viva {};
    if (!carpeta.valid() || !carpeta.look(bd.fileName(), viva) || !S_ISREG(viva.st_mode) || viva.st_nlink < 2) return h;
    h.bak = carpeta.sub(kBak);
    if (!h.bak.valid()) return h;
    for (const QString& n : h.bak.names()) {
        struct stat st {};
        if (esNombreConservado(bd.fileName(), n) && h.bak.look(n, st) && S_ISREG(st.st_mode) &&
            st.st_dev == viva.st_dev && st.st_ino == viva.st_ino)
            h.nombres << n;
    }
    return h;
}

}  // namespace

Sustitucion::Conservacion conservacion(const QString& nombreBD) {
    const QString b = base(nombreBD);
    return {kBak, [b](int n) { return b + QString::number(n) + QStringLiteral(".BAK"); }};
}

QStringList pendientes(const QString& rutaBD) { return buscar(rutaBD).nombres; }

QStringList deshacerBajoUsoExclusivo(const QString& rutaBD) {
    const Hallazgo h = buscar(rutaBD);
    QStringList quitados;
    for (const QString& n : h.nombres)
        if (h.bak.remove(n)) quitados << n;
    if (!quitados.isEmpty()) h.bak.sync();
    return quitados;
}

QStringList deshacer(const QString& rutaBD) {
    if (pendientes(rutaBD).isEmpty()) return {};
    dao::DatabaseUse uso;
    try {
        uso = dao::DatabaseUse::acquire(BFG_FIC::strRutaSistema(rutaBD), true, false);
    } catch (const vb::Error& e) {
        // In use elsewhere, or a lock file that is not the program's: what
        // comes next says so in its own words.
        qInfo().noquote() << QStringLiteral("%1: %2").arg(rutaBD, e.description());
        return {};
    }
    const QStringList quitados = deshacerBajoUsoExclusivo(rutaBD);
    for (const QString& n : quitados)
        qInfo().noquote() << QStringLiteral("%1: deshecha una restauración interrumpida (%2/%3)").arg(rutaBD, kBak, n);
    return quitados;
}

int quitarNacimientosCortados(const QString& carpeta) {
    const fs::Folder trabajo = fs::Folder::open(BFG_FIC::strRutaSistema(carpeta), fs::Kind::AsFound);
    if (!trabajo.valid()) return 0;
    // A work folder is made under its work name with a "." before it and
    // locked at once, until it has its own name: one found so, unheld, is a
    // killed one's (its maker, had it met this tidy first, takes another name).
    return trabajo.removeLeftovers([](const QString& nombre, const struct stat& st) {
        return S_ISDIR(st.st_mode) && nombre.startsWith(u'.') && win::isWorkFileName(nombre.mid(1)) ? nombre
                                                                                                     : QString();
    });
}

}  // namespace RestauracionInterrumpida
