#pragma once

#include "libs/backup/F_ELEGIR.h"
#include "libs/backup/F_GUARDAR.h"
#include "libs/backup/clsGestorCopiaSeguridad.h"
#include "platform/ui/scriptedhandler.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

// Scripted answers for the backup's file dialogs, shared by the tests that
// make or restore backups through them.
namespace copiasupport {

// Names the new backup in the save dialog and accepts it.
inline void guardarComo(ui::ScriptedHandler& h, const QString& nombre) {
    h.answerDialog([nombre](QDialog& d) {
        auto& f = dynamic_cast<F_GUARDAR&>(d);
        f.txtArchivo->setText(nombre);
        f.cmd[0]->click();
        return d.result();
    });
}

// Chooses the backup in the open dialog with a click on its name.
inline void elegir(ui::ScriptedHandler& h, const QString& fichero) {
    h.answerDialog([fichero](QDialog& d) {
        auto& f = dynamic_cast<F_ELEGIR&>(d);
        f.cboExtension->setCurrentIndex(f.cboExtension->count() - 1);
        const auto items = f.Archivo->findItems(QFileInfo(fichero).fileName(), Qt::MatchExactly);
        if (items.isEmpty()) return int(QDialog::Rejected);
        f.Archivo->setCurrentItem(items.first());
        emit f.Archivo->itemClicked(items.first());
        f.cmd[0]->click();
        return d.result();
    });
}

// A backup manager of the DA130D14.MDB of `trabajo`, its dialogs opening on
// the folder `copias`.
inline clsGestorCopiaSeguridad gestorDeBD(const QString& trabajo, const QString& copias) {
    clsGestorCopiaSeguridad g;
    g.strClave = "COP_130_2015";
    g.strCarpetaTrabajo = trabajo;
    g.strCarpetaSeleccionArchivos = copias;
    g.booAgregarFichero("", "DA130D14.MDB");
    return g;
}

// Backs up the DA130D14.MDB of `trabajo` as "copia" into the folder `copias`
// (made if missing) and gives the backup's path, or nothing when the backup
// failed; `cajas` gets the number of boxes shown on the way.
inline QString salvarBD(const QString& trabajo, const QString& copias, int* cajas = nullptr) {
    QDir().mkpath(copias);
    auto g = gestorDeBD(trabajo, copias);
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    guardarComo(h, "copia");
    QString copia;
    bool cancelado = false;
    const bool hecho = g.booSalvar(copia, cancelado);
    if (cajas) *cajas = int(h.messages().size());
    return hecho ? copia : QString();
}

}  // namespace copiasupport
