// The checks of a declaration's records before they are loaded: each against
// its format, then the group's structure; and the reference of its "R04".
#include "ModImp/clsMI130.h"

#include "libs/files/clsProcesadorFicheros.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/error.h"

namespace {

// Decides whether a group of records can be accepted, logging each finding as grave under the
// declaration's reference. The format check takes the records one by one; the structure check
// first builds a list of conditions and then tests the whole group against it. Both go on after a
// finding, so that one run reports as many as it can. The record type, read from the TIPO_REG
// field, is what the structure check and the reference search go by.
const QString kGrave = QStringLiteral("GRV");

}  // namespace

QString clsMI130::strTipoRegistro(const QString& p_strRegistro) const {
    return objProcesadorEntrada->strFTO_ExtraerCampo(p_strRegistro, QStringLiteral("TIPO_REG"), QString(), 0);
}

bool clsMI130::booComprobarFormatoRegistros(const vb::CollectionPtr& p_colRegistros, const QString& p_strReferencia) {
    bool correcto = true;
    for (const QVariant& registro : *p_colRegistros) {
        ui::trapErrorsVoid(QStringLiteral("Comprobar formato registros"), [&] {
            vb::Collection errores;
            if (objProcesadorEntrada->booVerificarRegistro(registro.toString(), errores, true)) return;
            // Set before the logging, so that an error while writing the entries cannot turn a bad
            // record into a good one.
            correcto = false;
            for (const QVariant& e : errores) booRegistrar(QStringLiteral("050"), kGrave, e.toString(), p_strReferencia);
        });
    }
    return correcto;
}

// A condition is a collection of four items in fixed order: type, position, count and message.
// booVerificarCondiciones reads them back by index 1 to 4, so both must change together.
bool clsMI130::booAnadirCondicion(const QString& p_strTipo, qint16 p_intPosicion, qint16 p_intNumero,
                                  const QString& p_strMensaje, vb::Collection& p_colCondiciones) {
    return ui::trapErrors(QStringLiteral("Añadir Condición"), false, [&] {
        auto condicion = vb::Collection::create();
        condicion->Add(p_strTipo);
        condicion->Add(p_intPosicion);
        condicion->Add(p_intNumero);
        condicion->Add(p_strMensaje);
        p_colCondiciones.Add(condicion);
        return true;
    });
}

bool clsMI130::booComprobarCondicionesRegistros(const vb::CollectionPtr& p_colRegistros,
                                                const QString& p_strReferencia) {
    const QString titulo = QStringLiteral("Comprobar condiciones registros");
    bool correcto = true;
    vb::Collection condiciones;
    ui::trapErrorsVoid(titulo, [&] {
        // Position 1: the first record must be an R01. With a position given, the count is not
        // looked at.
        if (!booAnadirCondicion(QStringLiteral("R01"), 1, 1, strMensaje(QStringLiteral("051"), kGrave), condiciones))
            correcto = false;
        // Position 0 means anywhere in the group: exactly one R05 is required, so none fails and
        // two fail as well.
        if (correcto &&
            !booAnadirCondicion(QStringLiteral("R05"), 0, 1, strMensaje(QStringLiteral("147"), kGrave), condiciones))
            correcto = false;
    });
    // Runs even when a condition could not be added, so the ones already in the list are still
    // checked and logged.
    if (!ui::trapErrors(titulo, false, [&] { return booVerificarCondiciones(p_colRegistros, condiciones, p_strReferencia); }))
        correcto = false;
    return correcto;
}

bool clsMI130::booVerificarCondiciones(const vb::CollectionPtr& p_colRegistros, const vb::Collection& p_colCondiciones,
                                       const QString& p_strReferencia) {
    bool correcto = true;
    for (const QVariant& item : p_colCondiciones) {
        // A position beyond the last record fails the check with its box.
        const bool cumplida = ui::trapErrors(QStringLiteral("Añadir Condición"), false, [&] {
            const auto condicion = item.value<vb::CollectionPtr>();
            const QString tipo = condicion->Item(1).toString();
            const qint16 posicion = qint16(condicion->Item(2).toInt());
            const qint16 numero = qint16(condicion->Item(3).toInt());
            // Positions count from 1, as the collection's items do.
            if (posicion > 0) return strTipoRegistro(p_colRegistros->Item(qsizetype(posicion)).toString()) == tipo;
            qint32 cuenta = 0;
            for (const QVariant& r : *p_colRegistros)
                if (strTipoRegistro(r.toString()) == tipo) ++cuenta;
            return cuenta == numero;
        });
        if (cumplida) continue;
        correcto = false;
        ui::trapErrorsVoid(QStringLiteral("Añadir Condición"), [&] {
            // The condition's own message is appended to the general text of "148", so the entry
            // tells which rule was broken.
            const QString texto = item.value<vb::CollectionPtr>()->Item(4).toString();
            booRegistrar(QStringLiteral("148"), kGrave, strMensaje(QStringLiteral("148"), kGrave) + texto,
                         p_strReferencia);
        });
    }
    return correcto;
}

// Uses no manager but objProcesadorEntrada: clsMain::CerrarNoTratadas calls it on an object that
// was lent nothing else. An empty result, from no matching record, an empty field or a trapped
// error, makes the callers in clsMain keep their own numbered reference, such as "REF0000001".
QString clsMI130::strReferenciaDeclaracion(const vb::CollectionPtr& p_colRegistros, const QString& p_strTipoRegistro,
                                           const QString& p_strClave) {
    QString resultado;
    ui::trapErrorsVoid(QStringLiteral("strReferenciaDeclaracion"), [&] {
        for (const QVariant& r : *p_colRegistros) {
            const QString registro = r.toString();
            if (strTipoRegistro(registro) != p_strTipoRegistro) continue;
            resultado = objProcesadorEntrada->strFTO_ExtraerCampo(registro, p_strClave, QString(), 0);
            // The first record of the type settles it, even if its field is empty.
            return;
        }
    });
    return resultado;
}
