/*
 * Copies last year's persons and bank data row by row into the new user database. The entry point
 * locates the old database, takes exclusive use of it, connects to it, collects the declarants
 * whose texts are too long, and passes their NIFs to Copiar. Copiar holds the transaction, while
 * CopiarTabla builds one parameterised INSERT for each table. The form without arguments relies on
 * both name members being set beforehand, which the two-argument form does itself.
 */
#include "main/shell/ClsImportador.h"

#include "common/MensajesPrograma.h"
#include "libs/database/storage/clsInterfazAlmacDAO36.h"
#include "main/shell/GQ130_MAIN.h"
#include "main/shell/LongitudesDeclarantes.h"
#include "main/shell/clsObtenerBdAnterior.h"
#include "platform/dao/database.h"
#include "platform/dao/dbengine.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/error.h"

#include <QApplication>
#include <QDir>

namespace {


// Brackets let Jet SQL accept a name with spaces or a reserved word as an identifier: CUENTA
// becomes [CUENTA].
QString entreCorchetes(const QString& nombre) { return QLatin1Char('[') + nombre + QLatin1Char(']'); }

}  // namespace

bool ClsImportador::booRecuperarDeclarantes(const QString& baseDestino, const QString& nombreBaseAnterior) {
    strBaseDestino = baseDestino;
    strNombreBaseDatosAnterior = nombreBaseAnterior;
    return booRecuperarDeclarantes();
}

QString ClsImportador::strLocalizarAnterior() {
    clsObtenerBdAnterior localizador;
    localizador.strBaseDatosEscritura = strNombreBaseDatosAnterior;
    localizador.strRutaInstalacionDefecto = QDir::homePath() + QStringLiteral("/.local/share/gq130/GQ130_2013");
    localizador.StrFicheroINI = QStringLiteral("GQ130_2013.ini");
    localizador.strTituloAplicacion = QStringLiteral("Modelo 130");
    localizador.colCodigos << QStringLiteral("KZ13");
    localizador.validar = [](const QString& ruta) { return GQ130_MAIN::booValidarBDAnterior(ruta); };
    QString ruta;
    // The call's result is dropped: the caller judges by the path alone, and one left empty means
    // there is nothing to import.
    localizador.booObtenerBdEjAnterior(ruta);
    return ruta;
}

bool ClsImportador::booRecuperarDeclarantes() {
    return ui::trapErrors(MensajesPrograma::texto(MensajesPrograma::Id::TituloDatosAnteriores), false, [&] {
        const QString anterior = strLocalizarAnterior();
        // Finding no earlier database counts as success, and the destination is never opened.
        if (anterior.trimmed().isEmpty()) return true;
        clsInterfazAlmacDAO36 almacen;
        bool cancelado = false;
        if (!almacen.booModoExclusivo(anterior, cancelado)) return false;
        // A cancel is reported through the flag although the call itself returned true, so it
        // needs its own test after the one above.
        if (cancelado) {
            QApplication::restoreOverrideCursor();
            return false;
        }
        if (!almacen.booConectar(anterior, true, true, GQ130_MAIN::EJERCICIO)) return false;
        // A text longer than its field would be cut by every read and save:
        // its declarant stays behind, and is named once the copy has ended.
        const LongitudesDeclarantes::Hallazgos largos =
            m_principal ? LongitudesDeclarantes::todos(*m_principal, *almacen.Dtb()) : LongitudesDeclarantes::Hallazgos();
        // Opened only once the old database is connected and its texts are checked, so an earlier
        // way out leaves the destination untouched.
        auto destino = dao::DBEngine().OpenDatabase(strBaseDestino, false, false);
        Copiar(*almacen.Dtb(), *destino, LongitudesDeclarantes::nifs(largos));
        // Closed before the box below, so the destination is not held open while the user reads
        // it.
        destino->Close();
        if (!largos.empty()) {
            const QString idioma = m_principal->strIdioma();
            ui::msgBox(LongitudesDeclarantes::strTexto(*m_principal, LongitudesDeclarantes::strMensaje(*m_principal, 2, idioma),
                                                       largos, idioma),
                       ui::Icon::Exclamation, ui::Buttons::OK, QStringLiteral("Korvanko Foru Aldundia"));
        }
        // Declarants left behind do not make the import fail; the box has already named them.
        return true;
    });
}

// Both tables in one transaction: persons never stay copied without their declarants.
// Rows whose NIF is in `fuera` are left out of both.
void ClsImportador::Copiar(dao::Database& origen, dao::Database& destino, const QSet<QString>& fuera) {
    destino.BeginTrans();
    try {
        // An empty column list takes every column of PERSONAS, while DECLARANTES below takes just
        // the six named; the INSERT gives its other columns no value.
        CopiarTabla(origen, destino, QStringLiteral("PERSONAS"), {}, fuera);
        CopiarTabla(origen, destino, QStringLiteral("DECLARANTES"),
                    {"NIF", "ENTIDAD", "SUCURSAL", "DC", "CUENTA", "CODIBAN"}, fuera);
        destino.CommitTrans();
    } catch (...) {
        // Undoes the rows of both tables, then passes the error on so that the caller does not
        // take the copy as done.
        destino.Rollback();
        throw;
    }
}

// Columns are paired by name, never by position; each source column must
// exist in the destination, whose own spelling goes into the statement.
void ClsImportador::CopiarTabla(dao::Database& origen, dao::Database& destino, const QString& tabla,
                                const QStringList& columnas, const QSet<QString>& fuera) {
    const QString lista = columnas.isEmpty() ? QStringLiteral("*") : columnas.join(QStringLiteral(", "));
    auto filas = origen.OpenRecordset(QStringLiteral("SELECT %1 FROM %2").arg(lista, entreCorchetes(tabla)),
                                      dao::dbOpenSnapshot, dao::dbReadOnly);
    const dao::TableDef definicion = destino.TableDefs(tabla);
    QStringList nombres;
    for (const dao::Field& campo : filas->Fields()) {
        const int i = definicion.Fields().indexOf(campo.Name());
        // Thrown before this table's first insert; rows of a table copied earlier go with the
        // rollback in Copiar. In DAO, 3265 means an item not found in its collection.
        if (i < 0)
            throw vb::Error(3265, QStringLiteral("La columna %1 de la tabla %2 no existe en %3")
                                      .arg(campo.Name(), tabla, destino.Name()));
        nombres << entreCorchetes(definicion.Fields()[i].Name());
    }
    QStringList marcas;
    for (int i = 0; i < nombres.size(); ++i) marcas << QStringLiteral("?");
    // Names follow the source's field order, so value i below meets marker i. With NIF and DC the
    // text is INSERT INTO [DECLARANTES] ([NIF], [DC]) VALUES (?, ?).
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(entreCorchetes(tabla), nombres.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", ")));
    const int columnaNif = filas->Fields().indexOf(QStringLiteral("NIF"));
    while (!filas->Eof()) {
        // The NIF is trimmed and upper-cased before the lookup, so " 12345678z " matches an entry
        // "12345678Z"; the set must hold that form. A table without a NIF column is copied
        // unfiltered.
        if (!fuera.isEmpty() && columnaNif >= 0 &&
            fuera.contains(filas->Fields(columnaNif).Value().toString().trimmed().toUpper())) {
            filas->MoveNext();
            continue;
        }
        QVariantList valores;
        for (int i = 0; i < nombres.size(); ++i) valores << filas->Fields(i).Value();
        // dbFailOnError turns a rejected row into an error, which reaches the rollback instead of
        // silently losing the row.
        destino.Execute(sql, valores, dao::dbFailOnError);
        filas->MoveNext();
    }
    filas->Close();
}
