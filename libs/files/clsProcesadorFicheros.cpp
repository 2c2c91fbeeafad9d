/*
 * Holds the catalogue of record formats, keyed by name, and answers questions about it for record
 * handling, the format editor and reports. Loading replaces the catalogue: one query lists the
 * record types, a second query per type brings its field rows, and once all are in, each format
 * runs booAgregar_LngIni_Campos. Lookups by name go through objFormatoNombrado, which raises an
 * error for an unknown name; methods that wrap it in ui::trapErrors answer with false, 0 or
 * unchanged data instead. The static functions that turn single values into text do not touch the
 * catalogue.
 */
#include "libs/files/clsProcesadorFicheros.h"

#include "libs/files/AlmacenFormatosDAO.h"
#include "libs/files/FilaFormato.h"
#include "libs/files/clsTabla.h"
#include "libs/files/cajaInformacion.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/error.h"
#include "platform/vb/regional.h"

namespace {

using ficheros::cajaInformacion;

// A QVariant that holds something else yields a null pointer, not an error.
FormatoPtr formatoDe(const QVariant& v) { return v.value<FormatoPtr>(); }

// A table name goes into the statement text (names cannot be bound), so it
// must be a plain name: letters, digits, "_" and blanks inside, nothing that
// could close the brackets or start another statement.
bool booNombreTablaValido(const QString& nombre) {
    // Blanks are accepted inside a name but not at its ends.
    if (nombre.trimmed().isEmpty() || nombre.trimmed() != nombre) return false;
    // isLetterOrNumber goes by Unicode, so "AÑO 1" passes while "A]B" is refused.
    for (const QChar c : nombre)
        if (!c.isLetterOrNumber() && c != u'_' && c != u' ') return false;
    return true;
}

}  // namespace

clsProcesadorFicheros::clsProcesadorFicheros() = default;

// ---------------------------------------------------------------------------
// Lookups

FormatoPtr clsProcesadorFicheros::objFormatoNombrado(const QString& p_strFormato) const {
    // A missing key raises the collection's invalid-argument error, as the
    // callers' boxes expect.
    return formatoDe(m_colFormatos->Item(p_strFormato));
}

// Positions count from 1, in catalogue order.
FormatoPtr clsProcesadorFicheros::objFormatoAt(qsizetype p_lngPosicion) const {
    return formatoDe(m_colFormatos->Item(p_lngPosicion));
}

FormatoPtr clsProcesadorFicheros::objFormato(const QString& p_strRegistro) const {
    return ui::trapErrors(QStringLiteral("objFormato"), FormatoPtr(), [&] {
        // The first format that recognises the record wins, so catalogue order decides when
        // several would match. Null means that none did.
        for (const QVariant& v : *m_colFormatos) {
            const FormatoPtr f = formatoDe(v);
            if (f && f->booIdentificarRegistro(p_strRegistro)) return f;
        }
        return FormatoPtr();
    });
}

// Without a name the record's content decides, and the result may be null. A given name is taken
// as it is, without testing the record against it, and an unknown one raises an error.
FormatoPtr clsProcesadorFicheros::objFormatoDe(const QString& p_strRegistro, const QString& p_strFormato) const {
    return p_strFormato.isEmpty() ? objFormato(p_strRegistro) : objFormatoNombrado(p_strFormato);
}

QString clsProcesadorFicheros::strNombreFormato(qint16 p_intFormato) const {
    // Positions outside the catalogue give an empty name instead of the collection's error.
    if (p_intFormato < 1 || p_intFormato > m_colFormatos->Count()) return QString();
    const FormatoPtr f = objFormatoAt(p_intFormato);
    return f ? f->strNombre() : QString();
}

QString clsProcesadorFicheros::strFormato(const QString& p_strReg) const {
    const FormatoPtr f = objFormato(p_strReg);
    return f ? f->strNombre() : QString();
}

void clsProcesadorFicheros::ColeccionFormato(vb::Collection& p_Datos) const {
    ui::trapErrorsVoid(QStringLiteral("Formatos"), [&] {
        p_Datos.Clear();
        for (const QVariant& v : *m_colFormatos) p_Datos.Add(formatoDe(v)->strNombre());
    });
}

bool clsProcesadorFicheros::booFormat_Con_Sin_Tabla(vb::Collection& p_Datos) const {
    return ui::trapErrors(QStringLiteral("Formatos"), false, [&] {
        p_Datos.Clear();
        bool ok = true;
        // There is no early exit: the remaining formats still add to p_Datos after one has
        // answered false.
        for (const QVariant& v : *m_colFormatos)
            if (!formatoDe(v)->booExiste_Si_No_Tabla(p_Datos)) ok = false;
        return ok;
    });
}

long clsProcesadorFicheros::lngLongitudCampo(const QString& p_strFormato, const QString& p_strTabla,
                                             const QString& p_strCampo) const {
    // An unknown format shows its error and gives 0.
    return ui::trapErrors(QStringLiteral("Longitud Campo"), 0L, [&] {
        return objFormatoNombrado(p_strFormato)->lngLongitudCampo(p_strTabla, p_strCampo);
    });
}

long clsProcesadorFicheros::lngContadorCampo(const QString& p_strFormato, const QString& p_strCampo) const {
    return ui::trapErrors(QStringLiteral("Contador Campo"), 0L,
                          [&] { return objFormatoNombrado(p_strFormato)->lngContadorCampo(p_strCampo); });
}

long clsProcesadorFicheros::lngNumFilasTabla(const QString& p_strFormato, const QString& p_strTabla) const {
    // An empty name gets its own message instead of the lookup's error.
    if (p_strFormato.isEmpty()) {
        cajaInformacion(QStringLiteral("Nombre de Formato vácio"), QStringLiteral("Número Filas Tabla"));
        return 0;
    }
    return ui::trapErrors(QStringLiteral("Número Filas Tabla "), 0L,
                          [&] { return objFormatoNombrado(p_strFormato)->lngNumFilasTabla(p_strTabla); });
}

// ---------------------------------------------------------------------------
// Editing the catalogue

bool clsProcesadorFicheros::booAgregarFormato(const QString& p_strFormato) {
    // A format without a name could never be asked for again.
    if (p_strFormato.trimmed().isEmpty()) return false;
    // The name is set first, and the duplicate test and the key both use what strNombre() gives
    // back, so the key matches the name the format reports.
    auto f = std::make_shared<ClsFormato>();
    f->strNombre(p_strFormato);
    if (m_colFormatos->Exists(f->strNombre())) {
        cajaInformacion(QStringLiteral("Ya hay un formato con el mismo código"), QStringLiteral("Error del Formato"));
        return false;
    }
    return ui::trapErrors(QStringLiteral("Error del Formato"), false, [&] {
        m_colFormatos->Add(QVariant::fromValue(f), f->strNombre());
        return true;
    });
}

bool clsProcesadorFicheros::booBorrarFormato(const QString& p_strFormato) {
    if (!m_colFormatos->Exists(p_strFormato)) {
        cajaInformacion(QStringLiteral("No existe ") + p_strFormato + QStringLiteral("' en la Colección de Formatos"),
                        QStringLiteral("Error del Formato"));
        return false;
    }
    return ui::trapErrors(QStringLiteral("Error del Formato"), false, [&] {
        m_colFormatos->Remove(p_strFormato);
        return true;
    });
}

bool clsProcesadorFicheros::booModificarFormato(const QString& p_strViejo, const QString& p_strNuevo) {
    bool ocupado = false;
    const bool ok = ui::trapErrors(QStringLiteral("Modificar Formato"), false, [&] {
        const FormatoPtr f = objFormatoNombrado(p_strViejo);
        // The key is the new name trimmed and in upper case. Renaming "CAB" to "cab" therefore
        // finds the key CAB in use and is refused like any other duplicate.
        const QString clave = p_strNuevo.trimmed().toUpper();
        if (clave.isEmpty()) throw vb::Error::standard(vb::err::InvalidProcedureCall);
        if (m_colFormatos->Exists(clave)) {
            // The flag carries the reason out of the lambda, so that the box naming the format can
            // follow once the trap has dealt with the error.
            ocupado = true;
            throw vb::Error::standard(vb::err::KeyAlreadyAssociated);
        }
        f->strNombre(p_strNuevo);
        // The same object is inserted just before its old entry, and only then is the old entry
        // removed, so the format keeps its place in the catalogue. The order matters: the old key
        // is the anchor for the insertion, and objFormato depends on catalogue order.
        m_colFormatos->AddBefore(QVariant::fromValue(f), clave, p_strViejo);
        m_colFormatos->Remove(p_strViejo);
        return true;
    });
    if (ocupado)
        cajaInformacion(QStringLiteral("El Formato ") + p_strNuevo + QStringLiteral(" definido existe"),
                        QStringLiteral("Error del Formato"));
    return ok;
}

void clsProcesadorFicheros::InsertarCampoVacio(const QString& p_strFormato, const QString& p_strCampo) {
    FormatoPtr f;
    // The lookup is kept apart from the change so that the "not found" box appears only when the
    // format is missing, not when adding the field fails.
    try {
        f = objFormatoNombrado(p_strFormato);
    } catch (...) {
        ui::reportCurrentException(QStringLiteral("Insertar Campo Vacio"));
        ui::msgBox(QStringLiteral("No se encuentra el formato '") + p_strFormato + QStringLiteral("'"));
        return;
    }
    ui::trapErrorsVoid(QStringLiteral("Insertar Campo Vacio"), [&] { f->AgregarCampoVacio(p_strCampo); });
}

// ---------------------------------------------------------------------------
// Loading a format table

bool clsProcesadorFicheros::booFormatos_Cargar(const std::shared_ptr<dao::Database>& p_Dtb,
                                               const QString& p_strTablaBD) {
    AlmacenFormatosDAO almacen(p_Dtb);
    return booFormatos_Cargar(almacen, p_strTablaBD);
}

bool clsProcesadorFicheros::booFormatos_Cargar(AlmacenFormatos& p_Dtb, const QString& p_strTablaBD) {
    // Emptied before any check, so a failed load leaves the catalogue empty or partly filled,
    // never with the previous formats.
    m_colFormatos = vb::Collection::create();
    if (!booNombreTablaValido(p_strTablaBD)) {
        cajaInformacion(QStringLiteral("Nombre de tabla no válido: '") + p_strTablaBD + QStringLiteral("'."),
                        QStringLiteral("Carga Formatos"));
        return false;
    }
    bool fallo = false;
    const QString sql = QStringLiteral("SELECT DISTINCT [TIPO_REG] FROM [") + p_strTablaBD +
                        QStringLiteral("] ORDER BY [TIPO_REG]");
    vb::Collection tipos;
    if (!p_Dtb.booRecuperarDatosSQL(sql, {}, tipos)) {
        cajaInformacion(QStringLiteral("Error al recuperar los formatos de la tabla '") + p_strTablaBD +
                        QStringLiteral("'.\n") + sql);
        return false;
    }
    for (const QVariant& fila : tipos) {
        // A row that cannot be read gives an empty type, which booAgregarFormato refuses below;
        // the row is skipped without making the load fail.
        const QString tipo = ui::trapErrors(QStringLiteral("Carga Formatos"), QString(), [&] {
            return FilaFormato::colTextos(*vb::toCollection(fila))->Item(QStringLiteral("TIPO_REG")).toString();
        });
        if (!booAgregarFormato(tipo)) continue;
        // A failure is remembered but does not stop the loop, so the other types are still loaded
        // and their problems shown.
        if (!booCargarFormato(p_Dtb, p_strTablaBD, tipo)) fallo = true;
    }
    if (fallo) return false;
    // Runs only when each added format loaded without failure, and stops at the first one that
    // answers false.
    return ui::trapErrors(QStringLiteral("Carga Formatos"), false, [&] {
        for (const QVariant& v : *m_colFormatos)
            if (!formatoDe(v)->booAgregar_LngIni_Campos()) return false;
        return true;
    });
}

// The rows of one record type into the format just added. A row that the
// format refuses is left out (the format said why); a table left short fails.
bool clsProcesadorFicheros::booCargarFormato(AlmacenFormatos& p_Dtb, const QString& p_strTablaBD,
                                             const QString& p_strTipo) {
    // The type travels as a bound value; the table name was checked by booFormatos_Cargar before
    // this call. ORDER BY matters because a table's field rows are recognised by following its TAB
    // row.
    const QString sql =
        QStringLiteral("SELECT * FROM [") + p_strTablaBD + QStringLiteral("]  WHERE [TIPO_REG]=? ORDER BY [ORDEN]");
    vb::Collection filas;
    if (!p_Dtb.booRecuperarDatosSQL(sql, {p_strTipo}, filas)) {
        // This text, with the type written between quotes, is only shown in the box and not
        // executed.
        cajaInformacion(QStringLiteral("Error al recuperar los campos del formato '") + p_strTipo +
                        QStringLiteral("'.\nSELECT * FROM [") + p_strTablaBD +
                        QStringLiteral("]  WHERE [TIPO_REG]='") + p_strTipo + QStringLiteral("' ORDER BY [ORDEN]"));
        return false;
    }
    // Add puts a new format at the end, so the last position is the one just added. This must
    // therefore run right after booAgregarFormato.
    const FormatoPtr formato = objFormatoAt(m_colFormatos->Count());
    // Name of the table still waiting for field rows; empty while rows belong to the format
    // itself.
    QString abierta;
    bool ok = true;
    for (const QVariant& v : filas) {
        // Each row has its own trap, so one that throws is reported and the following rows are
        // still read.
        ui::trapErrorsVoid(QStringLiteral("Carga Formatos"), [&] {
            const vb::CollectionPtr fila = FilaFormato::colTextos(*vb::toCollection(v));
            // A row without a CONTADOR column is treated as having an empty one.
            const QString contador = fila->find(QStringLiteral("CONTADOR")).value_or(QVariant()).toString();
            // A TAB row opens a table, and the rows after it go to that table until
            // AgregarCampoTabla sets restantes to 0. The next row is then a plain field again,
            // unless it is another TAB.
            if (contador.trimmed().toUpper() == QLatin1String("TAB")) {
                auto tabla = std::make_shared<clsTabla>();
                tabla->AsignarPropiedades(*fila);
                formato->AgregarTabla(tabla);
                abierta = tabla->strNombre();
            } else if (!abierta.isEmpty()) {
                // Starts at -1 so that the table is not closed unless the call really reports 0.
                qint16 restantes = -1;
                formato->AgregarCampoTabla(abierta, *fila, p_strTipo, p_strTablaBD, restantes);
                if (restantes == 0) abierta.clear();
            } else {
                formato->booAgregarCampo(*fila, p_strTipo, p_strTablaBD);
            }
        });
    }
    // The rows ran out before the table got all its fields.
    if (!abierta.isEmpty()) {
        cajaInformacion(QStringLiteral("No se cargó correctamente la tabla '") + abierta +
                        QStringLiteral("' del formato '") + p_strTipo + QStringLiteral("'."));
        ok = false;
    }
    return ok;
}

// ---------------------------------------------------------------------------
// Single values to fixed-file text

QString clsProcesadorFicheros::strCUR_FIC(vb::Currency p_curValor, qint16 p_intDecimal,
                                          const QString& p_strSeparadorDecimales, bool /*p_booConsigno*/) {
    return ui::trapErrors(QStringLiteral("strCUR_FIC"), QString(), [&] {
        if (p_intDecimal < 0) throw vb::Error::standard(vb::err::InvalidProcedureCall);
        const bool negativo = p_curValor.raw() < 0;
        // |minimum| does not fit: the same overflow VB gives for Abs of it.
        if (p_curValor.raw() == std::numeric_limits<qint64>::min()) throw vb::Error::standard(vb::err::Overflow);
        // raw() counts ten-thousandths, so the work is done in integers without binary rounding:
        // 12.345 is 123450.
        qint64 diezmilesimas = negativo ? -p_curValor.raw() : p_curValor.raw();
        // Halves go up: the fixed files write amounts as Format does.
        QString digitos;
        if (p_intDecimal < 4) {
            // Drops the decimals not wanted. With 2 decimals the divisor is 100: 123450 gives 1234
            // and a rest of 50, which is half, so the result is 1235 and the text "12.35" when the
            // separator is a point.
            qint64 divisor = 1;
            for (int i = p_intDecimal; i < 4; ++i) divisor *= 10;
            qint64 q = diezmilesimas / divisor;
            if ((diezmilesimas % divisor) * 2 >= divisor) ++q;
            digitos = QString::number(q);
        } else {
            // Beyond four decimals the value has no more digits, so zeros are added: 1.5 with 6
            // decimals becomes 15000 and then 1500000.
            digitos = QString::number(diezmilesimas) + QString(p_intDecimal - 4, QLatin1Char('0'));
        }
        // Guarantees at least one digit before the separator: 0.05 with 2 decimals is "5", padded
        // to "005" and written as "0.05".
        if (digitos.size() <= p_intDecimal) digitos = QString(p_intDecimal + 1 - digitos.size(), u'0') + digitos;
        // Only the first character of a given separator counts; an empty one takes the regional
        // setting.
        const QChar separador =
            p_strSeparadorDecimales.isEmpty() ? vb::regional().decimal : p_strSeparadorDecimales.front();
        const QString texto = digitos.left(digitos.size() - p_intDecimal) + separador + digitos.right(p_intDecimal);
        return negativo ? QStringLiteral("-") + texto : texto;
    });
}

QString clsProcesadorFicheros::strLNG_FIC(qint32 p_lngValor) { return QString::number(p_lngValor); }

QString clsProcesadorFicheros::strBOO_FIC_SN(bool p_booValor) {
    return p_booValor ? QStringLiteral("S") : QStringLiteral("N");
}

// False is a blank, not an empty text, so the value keeps its width of one character.
QString clsProcesadorFicheros::strBOO_FIC_X(bool p_booValor) {
    return p_booValor ? QStringLiteral("X") : QStringLiteral(" ");
}

// ---------------------------------------------------------------------------
// Format editor and import wizard

bool clsProcesadorFicheros::booGridCampos_Formato(const QString& p_strFormato, vb::Collection& p_Lista) const {
    return ui::trapErrors(QStringLiteral("Grid Campos"), false,
                          [&] { return objFormatoNombrado(p_strFormato)->booGridCampos(p_Lista); });
}

void clsProcesadorFicheros::ResumenFormatos(vb::Collection& p_Lista) const {
    // Cleared once here, and the same list is then passed to each format in turn. A format that
    // fails shows its error and the rest still follow.
    p_Lista.Clear();
    for (const QVariant& v : *m_colFormatos) booGridCampos_Formato(formatoDe(v)->strNombre(), p_Lista);
}

bool clsProcesadorFicheros::booLstbox_Maestro_For(const QString& p_strFor, vb::Collection& p_Maestro,
                                                  vb::Collection& p_colList) const {
    return ui::trapErrors(QStringLiteral("Listbox_MAO"), false, [&] {
        return objFormatoNombrado(p_strFor)->booLstbox_Maestro_For(p_Maestro, p_colList);
    });
}

void clsProcesadorFicheros::ListaTiposDeCampo(vb::Collection& p_Col) const {
    try {
        ClsCampo::ObtenerListaTipos(p_Col);
    } catch (...) {
        // The list is a help for the editor; what was added stays.
    }
}

// The data comes back in p_Datos; the returned QVariant is empty in every case.
QVariant clsProcesadorFicheros::ObtenerDatosFormato(const QString& p_strFormato, vb::Collection& p_Datos) const {
    ui::trapErrorsVoid(QStringLiteral("Obtener Datos Formato"),
                       [&] { objFormatoNombrado(p_strFormato)->ObtenerDatosFormato(p_Datos); });
    return QVariant();
}

bool clsProcesadorFicheros::booObtenerInforme(const QString& p_strFormato, vb::Collection& p_Datos) const {
    return ui::trapErrors(QStringLiteral("Obtener informe"), false, [&] {
        p_Datos.Clear();
        // Both sides are trimmed and put in upper case before comparing. An empty name reports all
        // formats, and a name that matches none leaves p_Datos empty but still answers True.
        const QString buscado = p_strFormato.trimmed().toUpper();
        for (const QVariant& v : *m_colFormatos) {
            const FormatoPtr f = formatoDe(v);
            if (buscado.isEmpty() || f->strNombre().trimmed().toUpper() == buscado) f->ObtenerInforme(p_Datos);
        }
        return true;
    });
}
