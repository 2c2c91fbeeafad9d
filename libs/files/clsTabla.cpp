/*
 * Handles a repeated group of fields as one block of a fixed-width record. The definition comes
 * first: AsignarPropiedades sets the row count, the name and the number of field rows to expect,
 * and AgregarCampo then uses up that number as fields arrive. booAgregar_LngIni_Campos must run
 * next, because reading a record relies on the start positions it hands to the fields. After that,
 * records are composed, read, checked and listed by walking the rows from 1 and the fields of each
 * row in stored order, with ClsCampo doing the work on a single cell. Errors raised during a walk
 * are trapped inside the method, while Item lets them out to its caller.
 */
#include "libs/files/clsTabla.h"

#include "libs/files/ModFunction.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/error.h"

namespace {

// Rows are numbered with 16-bit integers; a larger row count cannot be walked.
void comprobarFilas(long filas) {
    // 32767 rows still pass and 32768 raise. The walks call this inside their error trap and
    // before their loop, so a table that is too large yields the trap's default answer and not a
    // partly walked record.
    if (filas > 32767) throw vb::Error(vb::err::Overflow, QStringLiteral("Desbordamiento"));
}

// Runs one step of a walk: a failure is reported under the title and noted,
// and the walk goes on.
template <typename F>
void paso(const QString& titulo, bool& ok, F&& cuerpo) {
    // The body answers false for a failure it noticed itself and throws for the rest. Both end in
    // ok = false, and nothing here sets ok back to true, so one flag can serve several steps.
    try {
        if (!cuerpo()) ok = false;
    } catch (...) {
        ui::reportCurrentException(titulo);
        ok = false;
    }
}

}  // namespace

// Each column is read in a step of its own, so a missing or unreadable one does not keep the
// others from being loaded. The row count is cleared first: if TIPO_DATO cannot be read the table
// has 0 rows and the walks do nothing, while a failed name or LONGITUD leaves the earlier value in
// place.
void clsTabla::AsignarPropiedades(const vb::Collection& p_Datos) {
    const QString titulo = QStringLiteral("Asignar Propiedades");
    bool ok = true;
    m_lngFilas = 0;
    paso(titulo, ok, [&] {
        m_lngFilas = ModFunction::lngNumeroColumna(p_Datos.Item(QStringLiteral("TIPO_DATO")).toString());
        return true;
    });
    paso(titulo, ok, [&] {
        strNombre(p_Datos.Item(QStringLiteral("NOMBRE")).toString());
        return true;
    });
    paso(titulo, ok, [&] {
        m_intCamposEsperados = ModFunction::lngNumeroInicial(p_Datos.Item(QStringLiteral("LONGITUD")).toString());
        return true;
    });
}

void clsTabla::AgregarCampo(const vb::Collection& p_Datos, const QString& p_strFormato,
                            const QString& p_strTablaBD) {
    // LONGITUD of the table's own row says how many field rows follow. With LONGITUD 2, two calls
    // bring the count to 0 and a third ends here with a message, leaving the fields as they are.
    if (m_intCamposEsperados <= 0) {
        ui::msgBox(QStringLiteral("La tabla '") + m_strNombre + QStringLiteral("' ya tiene los campos que necesita."),
                   ui::Icon::Information, ui::Buttons::OK, QStringLiteral("Gestor Ficheros"));
        return;
    }
    ui::trapErrorsVoid(QStringLiteral("Agregar Campo"), [&] {
        auto campo = std::make_shared<ClsCampo>();
        const bool relleno = campo->booAsignarPropiedades(p_Datos, p_strFormato, p_strTablaBD);
        --m_intCamposEsperados;  // a refused row still counts as one of the table's rows
        // The key is the field's name, which is what Item looks up. The insertion order matters as
        // well, since it is the order of the fields within a row.
        if (relleno) m_colCampos.Add(elementoToVariant(campo), campo->strNombreCampo());
    });
}

// Builds a new list on each call, but the pointers are shared: placing a field through the list
// changes the field held by the table. The unchecked cast holds because AgregarCampo stores
// nothing but ClsCampo objects in m_colCampos.
std::vector<CampoPtr> clsTabla::campos() const {
    std::vector<CampoPtr> lista;
    for (const QVariant& v : m_colCampos) lista.push_back(std::static_pointer_cast<ClsCampo>(elementoFromVariant(v)));
    return lista;
}

CampoPtr clsTabla::Item(const QString& p_strCampo) const {
    return std::static_pointer_cast<ClsCampo>(elementoFromVariant(m_colCampos.Item(p_strCampo.trimmed())));
}

// Adds up real lengths, which include prefix and suffix. An NE+ field of LONGITUD 6 counts 10, so
// together with a TXT field of 4 the row takes 14 characters.
long clsTabla::lngLongitudFila() const {
    long total = 0;
    for (const auto& c : campos()) total += c->lngLongRealCampo();
    return total;
}

// Gives the declared length, without prefix or suffix, and 0 when the field is not found. Use
// lngLongRealCampo for the room taken in the record.
long clsTabla::lngLongitudCampo(const QString& p_strCampo) const {
    return ui::trapErrors(QStringLiteral("Longitud Campo"), 0L, [&] { return long(Item(p_strCampo)->intLongCampo()); });
}

bool clsTabla::booAgregar_LngIni_Campos(long& p_lngInicial) {
    const QString titulo = QStringLiteral("Longitud Inicial Campo");
    const auto lista = campos();
    if (lista.empty()) {
        // Nothing to place: the first field cannot be read, nor used.
        bool ok = true;
        paso(titulo, ok, [&] { return bool(Item(QStringLiteral("1"))); });
        paso(titulo, ok, [&]() -> bool {
            throw vb::Error(vb::err::ObjectRequired, QStringLiteral("Se requiere un objeto"));
        });
        // p_lngInicial keeps its value, as a table without fields takes up no room. True therefore
        // does not mean that a field was placed.
        return true;
    }
    return ui::trapErrors(titulo, false, [&] {
        // The row length has to be known before the first field is placed, because it is the
        // distance between one row's copy of a field and the next.
        const long fila = lngLongitudFila();
        for (const auto& c : lista)
            if (!c->booAgregar_LngIni_Campos(true, p_lngInicial, fila)) return false;
        // The loop leaves p_lngInicial behind the first row only; this moves it behind the last.
        // Fields of 4 and 6 starting at 21 with 3 rows: the loop ends at 31, and 21 + 10 * 3 gives
        // 51 for whatever follows the table.
        p_lngInicial = lista.front()->lngPosicionInicial(1) + fila * m_lngFilas;
        return true;
    });
}

QString clsTabla::strValorFichero(const vb::Collection& p_Datos, const QString& p_strMa, bool* p_booRechazado) const {
    Q_UNUSED(p_strMa);  // a table always takes its rows by name
    vb::CollectionPtr filas;
    try {
        // The table's rows are expected as a nested collection stored under the table's name.
        // Without it two messages appear, the value counts as refused and the text is empty, so
        // nothing is written for the table.
        filas = p_Datos.collection(m_strNombre.trimmed());
    } catch (...) {
        ui::reportCurrentException(QStringLiteral("Fichero Datos"));
        ui::msgBox(QStringLiteral("No se encuentra la Tabla '") + m_strNombre + QStringLiteral("' en el objeto '") +
                       m_strNombre + QStringLiteral("'."),
                   ui::Icon::Information, ui::Buttons::OK, QStringLiteral("Valor Fichero"));
        if (p_booRechazado) *p_booRechazado = true;
        return QString();
    }
    QString texto;
    ui::trapErrorsVoid(QStringLiteral("Fichero Datos"), [&] {
        comprobarFilas(m_lngFilas);
        const vb::Collection vacia;
        for (long r = 1; r <= m_lngFilas; ++r) {
            // Rows the data does not supply are composed from an empty collection, so that every
            // defined row still passes through its fields and later rows do not shift. Data rows
            // beyond m_lngFilas are ignored.
            const vb::Collection& fila = filas && filas->Count() >= r ? *filas->collection(r) : vacia;
            for (const auto& c : campos()) {
                bool rechazado = false;
                texto += c->strValorFichero_PorNombre(fila, &rechazado);
                // The caller's flag is only ever raised, never lowered, so it must be false before
                // the call and may be shared by several tables.
                if (rechazado && p_booRechazado) *p_booRechazado = true;
            }
        }
    });
    return texto;
}

QString clsTabla::strExtraerCampo(const QString& p_strRegistro, const QString& p_strCampo) const {
    return ui::trapErrors(QStringLiteral("Extraer Campo"), QString(), [&] {
        comprobarFilas(m_lngFilas);
        const CampoPtr campo = Item(p_strCampo);
        QString texto;
        for (long r = 1; r <= m_lngFilas; ++r) texto = campo->strExtraerValor(p_strRegistro, r);
        return texto;
    });
}

bool clsTabla::booObtenerValorCampo(const QString& p_strRegistro, vb::Collection& p_Datos) const {
    return ui::trapErrors(QStringLiteral("Valor Campo"), false, [&] {
        comprobarFilas(m_lngFilas);
        bool ok = true;
        for (long r = 1; r <= m_lngFilas; ++r) {
            // Each row gets a collection of its own, and rows that yielded nothing are left out. A
            // position in p_Datos is therefore not necessarily the row number. A failing field
            // does not stop the walk; it only turns the answer to false.
            auto fila = vb::Collection::create();
            for (const auto& c : campos())
                if (!c->booLlenarColeccion(p_strRegistro, r, *fila)) ok = false;
            if (fila->Count() > 0) p_Datos.Add(fila);
        }
        return ok;
    });
}

bool clsTabla::booFTO_CamposValoresCOL(const QString& p_strRegistro, vb::Collection& p_Datos) const {
    return ui::trapErrors(QStringLiteral("FTO CampoValoresCOL"), false, [&] {
        comprobarFilas(m_lngFilas);
        bool ok = true;
        // Unlike booObtenerValorCampo, all rows write into the one collection passed in, so only
        // the row number given to the field tells the cells apart.
        for (long r = 1; r <= m_lngFilas; ++r)
            for (const auto& c : campos())
                if (!c->booFTO_CamposValoresCOL(p_strRegistro, r, p_Datos)) ok = false;
        return ok;
    });
}

bool clsTabla::booCargar_Maestro(const QString& p_strRegistro, vb::Collection& p_Maestro,
                                 const QString& p_strMaestro) const {
    return ui::trapErrors(QStringLiteral("Carga Maestro"), false, [&] {
        comprobarFilas(m_lngFilas);
        bool ok = true;
        for (long r = 1; r <= m_lngFilas; ++r) {
            auto fila = vb::Collection::create();
            for (const auto& c : campos()) {
                if (!c->booCargar_Maestro(p_strRegistro, r, *fila, p_strMaestro)) {
                    ok = false;
                    // The first failing field ends its row, but the next row is still tried. What
                    // the row had gathered up to then is added below all the same.
                    break;
                }
            }
            if (fila->Count() > 0) p_Maestro.Add(fila);
        }
        return ok;
    });
}

bool clsTabla::booLstbox_Maestro(vb::Collection& p_Datos, vb::Collection& p_colLst, QString& p_strObjeto) const {
    return ui::trapErrors(QStringLiteral("Listbox_Maestro"), false, [&] {
        comprobarFilas(m_lngFilas);
        bool ok = true;
        for (long r = 1; r <= m_lngFilas; ++r) {
            for (const auto& c : campos()) {
                if (!c->booLstbox_Maestro(p_Datos, p_colLst, p_strObjeto)) {
                    ok = false;
                    break;
                }
            }
        }
        return ok;
    });
}

bool clsTabla::booVerificarRegistro(const QString& p_strRegistro, long p_intFila, vb::Collection& p_Errores,
                                    clsInformeErrores* p_objInforme, bool p_booValidarNum) const {
    Q_UNUSED(p_intFila);
    Q_UNUSED(p_booValidarNum);  // cells of a table always get the numeric test
    return ui::trapErrors(QStringLiteral("Verificar Registro"), false, [&] {
        comprobarFilas(m_lngFilas);
        bool ok = true;
        // The walk does not stop at the first finding, so p_Errores receives those of the whole
        // table, row by row and in field order.
        for (long r = 1; r <= m_lngFilas; ++r)
            for (const auto& c : campos())
                if (!c->booVerificarRegistro(p_strRegistro, r, p_Errores, p_objInforme, true)) ok = false;
        return ok;
    });
}

void clsTabla::ObtenerInforme(vb::Collection& p_Datos, qint16& p_intNumCampo) const {
    ui::trapErrorsVoid(QStringLiteral("Obtener Informe"), [&] {
        comprobarFilas(m_lngFilas);
        for (long r = 1; r <= m_lngFilas; ++r) {
            for (const auto& c : campos()) {
                // The counter belongs to the caller and is raised before use, so numbering runs on
                // through the record. Coming in at 4, a table of 3 rows and 2 fields numbers its
                // cells 5 to 10 and leaves 10.
                ++p_intNumCampo;
                c->ObtenerInforme(r, p_Datos, p_intNumCampo);
            }
        }
    });
}

void clsTabla::ObtenerDatosTabla(vb::Collection& p_Datos, qint16& p_intNumCampo, const QString& p_strRegistro) const {
    ui::trapErrorsVoid(QStringLiteral("Obtener Informe"), [&] {
        comprobarFilas(m_lngFilas);
        for (long r = 1; r <= m_lngFilas; ++r) {
            for (const auto& c : campos()) {
                ++p_intNumCampo;
                auto fila = vb::Collection::create();
                // The record text must go in first: it is the leading item of each cell's line,
                // and the field appends its own data after it.
                fila->Add(p_strRegistro);
                c->ObtenerDatosCampo(p_intNumCampo, r, *fila);
                p_Datos.Add(fila);
            }
        }
    });
}

QString clsTabla::strResumenTabla(const QString& p_strCodigo, const QString& p_strSeparador) const {
    using ModFunction::strRellenarNumero;
    using ModFunction::strRellenarTexto;
    const QChar b(' ');
    // The widths are minimums for texts but limits for numbers. A name longer than 32 characters
    // is not cut and pushes the later columns to the right, while a row count above 999 shows just
    // its first three digits.
    return b + strRellenarTexto(5, p_strCodigo, false) + p_strSeparador + b + strRellenarTexto(4, QStringLiteral("TAB"), false) +
           p_strSeparador + b + strRellenarTexto(32, m_strNombre, false) + p_strSeparador + b +
           strRellenarNumero(qint32(m_lngFilas), 3) + b + p_strSeparador + b + strRellenarNumero(intCampos(), 2);
}
