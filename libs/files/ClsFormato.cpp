/*
 * Keeps a record format as an ordered, named list of fields and tables, and carries fixed-width
 * records through it both ways: built from a layout of values, or read back into one. The order of
 * m_colCampos decides where each element falls in the record. Building and loading walk the plain
 * pointers of a Disposicion, made once from that list, while edits call Cambiada before touching
 * it. Errors are mostly trapped in each method and become a false, zero or empty result. The
 * layout codes (MAC, COL, VAC, MAO) choose how each element finds or stores its value.
 */
#include "libs/files/ClsFormato.h"

#include "libs/files/cajaInformacion.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/error.h"

#include <QSet>

namespace {

// An empty field is filed under this one fixed key, so the list holds no more than one at a time,
// and booBorrarCampo can find it without a name.
const QString kVacio = QStringLiteral("CPO_KKK");

using ficheros::cajaInformacion;

QString lineaRaya() { return QString(100, QLatin1Char('-')); }

// A null element gives false, so "not a field" does not by itself prove a table; `tabla` checks
// for null as well before its cast.
bool esCampo(const ElementoPtr& e) { return e && e->strTipoObjeto() == QLatin1String("CAMPO"); }

// The element an item of the format's list holds, read in place: the record
// builder and parser walk the list for every record, so no shared pointer is
// copied there.
const ElementoFormato* elementoEn(const QVariant& v) {
    // The type is checked before the raw storage is read. The pointer returned owns nothing and is
    // good only while the list keeps the item.
    if (v.metaType() != QMetaType::fromType<ElementoPtr>()) return nullptr;
    return static_cast<const ElementoPtr*>(v.constData())->get();
}

// The field an element is, or null for a table: as esCampo, without comparing
// texts for the two kinds the list holds.
const ClsCampo* campoEn(const ElementoFormato* e) {
    // The cast has no check at run time; booEsCampo is what makes it valid.
    return e && e->booEsCampo() ? static_cast<const ClsCampo*>(e) : nullptr;
}

bool esAscii(QStringView t) {
    for (const QChar c : t)
        if (c.unicode() >= 128) return false;
    return true;
}

// Whether a key field's text is its format's key: equal once both are trimmed
// and in capitals. ASCII texts are compared letter by letter; any other goes
// through the toolkit's capitals, whose special cases may change a length.
bool mismaClave(QStringView texto, const QString& clave) {
    const QStringView a = texto.trimmed();
    const QStringView b = QStringView(clave).trimmed();
    // With both texts ASCII, changing to capitals cannot alter a length, so different sizes settle
    // the answer at once. " ab1 " against "AB1" leaves three letters on each side, and they match.
    if (esAscii(a) && esAscii(b)) {
        if (a.size() != b.size()) return false;
        for (qsizetype i = 0; i < a.size(); ++i) {
            char16_t x = a[i].unicode(), y = b[i].unicode();
            // In ASCII a small letter lies 32 above its capital: 'a' is 97 and becomes 65. Digits
            // and signs are left as they are.
            if (x >= u'a' && x <= u'z') x -= 32;
            if (y >= u'a' && y <= u'z') y -= 32;
            if (x != y) return false;
        }
        return true;
    }
    // Here the lengths may differ before the change: "ß" becomes "SS" in capitals, so the two
    // forms can still be equal.
    return a.toString().toUpper() == b.toString().toUpper();
}

vb::Error sinElemento(const QString& nombre) {
    // The error is only made here; callers throw it inside their trapErrors, which turns it into
    // the method's default result.
    return vb::Error(vb::err::InvalidProcedureCall,
                     QStringLiteral("El elemento '") + nombre + QStringLiteral("' no existe en la colección"));
}

}  // namespace

// ---------------------------------------------------------------------------
// Elements

std::vector<ElementoPtr> ClsFormato::elementos() const {
    // Each shared pointer is copied, so the elements stay alive through a caller's walk. The
    // methods run for every record use disposicion() instead.
    std::vector<ElementoPtr> lista;
    for (const QVariant& v : m_colCampos) lista.push_back(elementoFromVariant(v));
    return lista;
}

std::shared_ptr<const ClsFormato::Disposicion> ClsFormato::disposicion() const {
    // Built on first use and then shared by later calls. It holds plain pointers into m_colCampos,
    // so it must not be used once the elements it was made from are gone.
    if (!m_disposicion) {
        auto d = std::make_shared<Disposicion>();
        d->elementos.reserve(size_t(m_colCampos.Count()));
        QSet<long> contadores;
        for (const QVariant& v : m_colCampos) {
            const ElementoFormato* e = elementoEn(v);
            if (const ClsCampo* c = campoEn(e)) {
                // This total serves to reserve room for a record. lnglongitud() asks each element
                // again, so it also sees a length changed since.
                d->longitud += c->lngLongRealCampo();
                if (c->lngContador() != 0) {
                    // One repeated counter is enough to clear the mark, and booCargar_Maestro then
                    // adds with the ordinary Add. Fields with counter 0 are left out, as they
                    // store nothing in that layout.
                    if (contadores.contains(c->lngContador())) d->contadoresDistintos = false;
                    contadores.insert(c->lngContador());
                }
            } else {
                // A null element also comes here, so soloCampos true promises that every element
                // is a real field. The builder from a list of texts casts without a check on that
                // promise.
                d->soloCampos = false;
                if (e) d->longitud += e->lngLongitudReal();
            }
            // Nulls are kept too, so that an element's place here is its place in the list.
            d->elementos.push_back(e);
        }
        m_disposicion = std::move(d);
    }
    return m_disposicion;
}

CampoPtr ClsFormato::campo(const QString& p_strNombre) const {
    const auto v = m_colCampos.find(p_strNombre.trimmed());
    // The name is looked up trimmed. A missing name and the name of a table both give null,
    // without an error.
    if (!v) return nullptr;
    const ElementoPtr e = elementoFromVariant(*v);
    return esCampo(e) ? std::static_pointer_cast<ClsCampo>(e) : nullptr;
}

TablaPtr ClsFormato::tabla(const QString& p_strNombre) const {
    const auto v = m_colCampos.find(p_strNombre.trimmed());
    if (!v) return nullptr;
    const ElementoPtr e = elementoFromVariant(*v);
    return e && !esCampo(e) ? std::static_pointer_cast<clsTabla>(e) : nullptr;
}

bool ClsFormato::booTieneTabla() const {
    return ui::trapErrors(QStringLiteral("booTieneTabla"), false, [&] {
        for (const auto& e : elementos())
            if (!esCampo(e)) return true;
        return false;
    });
}

bool ClsFormato::booExiste_Si_No_Tabla(vb::Collection& p_Datos) const {
    return ui::trapErrors(QStringLiteral("Formato-Tabla"), false, [&] {
        if (m_colCampos.Count() == 0) return false;
        auto par = vb::Collection::create();
        // The pair holds the format's name under itself, then "TAB" or an empty text under the key
        // TAB. It is filed under the format's name; a format without elements files nothing and
        // gives false.
        par->Add(m_strNombre, m_strNombre);
        par->Add(booTieneTabla() ? QStringLiteral("TAB") : QString(), QStringLiteral("TAB"));
        p_Datos.Add(par, m_strNombre);
        return true;
    });
}

// ---------------------------------------------------------------------------
// Loading and editing

bool ClsFormato::booAgregarCampo(const vb::Collection& p_Datos, const QString& p_strFormato,
                                 const QString& p_strTabla, const QString& p_strCampoPosterior) {
    auto nuevo = std::make_shared<ClsCampo>();
    // The field takes its definition before the list is touched, so a refused one leaves the
    // format as it was.
    if (!nuevo->booAsignarPropiedades(p_Datos, p_strFormato, p_strTabla)) return false;
    return ui::trapErrors(QStringLiteral("Agregar Campo"), false, [&] {
        Cambiada();
        // p_strCampoPosterior names the field that is to follow the new one. Empty puts the new
        // field at the end.
        if (p_strCampoPosterior.isEmpty())
            m_colCampos.Add(elementoToVariant(nuevo), nuevo->strNombreCampo());
        else
            m_colCampos.AddBefore(elementoToVariant(nuevo), nuevo->strNombreCampo(), p_strCampoPosterior);
        return true;
    });
}

void ClsFormato::AgregarTabla(const TablaPtr& p_Tabla) {
    // The name is the table's key in the list, so a null or nameless table is passed over in
    // silence.
    if (!p_Tabla || p_Tabla->strNombre().isEmpty()) return;
    Cambiada();
    ui::trapErrorsVoid(QStringLiteral("Agregar Tabla"),
                       [&] { m_colCampos.Add(elementoToVariant(p_Tabla), p_Tabla->strNombre()); });
}

void ClsFormato::AgregarCampoTabla(const QString& p_strTabla, const vb::Collection& p_Datos,
                                   const QString& p_strNomFto, const QString& p_strNomTablaBD,
                                   qint16& p_intRestantes) {
    Cambiada();
    ui::trapErrorsVoid(QStringLiteral("Agregar Tabla_Campo "), [&] {
        const TablaPtr t = tabla(p_strTabla);
        if (!t) throw sinElemento(p_strTabla);
        t->AgregarCampo(p_Datos, p_strNomFto, p_strNomTablaBD);
        // Reached only when the field was added; after an error the caller's number keeps its old
        // value.
        p_intRestantes = qint16(t->intCamposEsperados());
    });
}

bool ClsFormato::booAgregar_LngIni_Campos() {
    Cambiada();
    return ui::trapErrors(QStringLiteral("Longitud Inicial Campo"), false, [&] {
        // One position runs through the whole format, counted from 1. Plain fields of 5 and 3
        // characters start at 1 and 6, and the next element at 9.
        long posicion = 1;
        for (const auto& e : elementos()) {
            const bool ok = esCampo(e) ? std::static_pointer_cast<ClsCampo>(e)->booAgregar_LngIni_Campos(false, posicion, 0)
                                       : std::static_pointer_cast<clsTabla>(e)->booAgregar_LngIni_Campos(posicion);
            // The first failure ends the walk, because the elements after it depend on the
            // position reached so far.
            if (!ok) return false;
        }
        return true;
    });
}

void ClsFormato::AgregarCampoVacio(const QString& p_strCampoPosterior) {
    Cambiada();
    try {
        m_colCampos.AddBefore(elementoToVariant(std::make_shared<ClsCampo>()), kVacio, p_strCampoPosterior);
    } catch (...) {
        cajaInformacion(QStringLiteral("No puede insertar dos Campos vacíos a la vez"), QStringLiteral("Agregar Vacío"));
    }
    ++m_intCamposVacios;
}

bool ClsFormato::booBorrarCampo(const QString& p_strNombre) {
    // An empty name asks for the empty field, provided that one was ever added; otherwise the name
    // is searched as given.
    const QString nombre = p_strNombre.isEmpty() && m_intCamposVacios > 0 ? kVacio : p_strNombre;
    // Checked first, so that a wrong name gives a notice and does not disturb the laid-out
    // elements.
    if (!m_colCampos.Exists(nombre)) {
        cajaInformacion(QStringLiteral("No existe ' ") + nombre + QStringLiteral("' en la Colección de Formato"),
                        QStringLiteral("Error del Campo"));
        return false;
    }
    Cambiada();
    m_colCampos.Remove(nombre);
    return true;
}

// ---------------------------------------------------------------------------
// Sizes and counters

long ClsFormato::lnglongitud() const {
    // Asked of every record built, to check it: the elements laid out once,
    // each length read as it is now (nothing here can change the list).
    if (!m_disposicion) disposicion();
    long total = 0;
    for (const ElementoFormato* e : m_disposicion->elementos)
        if (e) total += e->lngLongitudReal();
    return total;
}

long ClsFormato::lngLongitudCampo(const QString& p_strTabla, const QString& p_strCampo) const {
    return ui::trapErrors(QStringLiteral("Longitud Campo"), 0L, [&] {
        // No table name means a plain field of the format; otherwise the field is sought inside
        // the table.
        if (p_strTabla.isEmpty()) {
            const CampoPtr c = campo(p_strCampo);
            if (!c) throw sinElemento(p_strCampo);
            return long(c->intLongCampo());
        }
        const TablaPtr t = tabla(p_strTabla);
        // `tabla` trims the name by itself, so this second test is what refuses "T1 " when the
        // table is "T1".
        if (!t || p_strTabla.trimmed() != p_strTabla) throw sinElemento(p_strTabla);
        return t->lngLongitudCampo(p_strCampo);
    });
}

long ClsFormato::lngContadorCampo(const QString& p_strCampo) const {
    return ui::trapErrors(QStringLiteral("Contador Campo"), 0L, [&] {
        const CampoPtr c = campo(p_strCampo);
        // The error ends as 0, the same answer as a field without a counter; the notice is what
        // tells the two apart.
        if (!c) throw sinElemento(p_strCampo);
        return c->lngContador();
    });
}

long ClsFormato::lngNumFilasTabla(const QString& p_strTabla) const {
    if (p_strTabla.isEmpty()) {
        cajaInformacion(QStringLiteral("Nombre de Tabla vácio"), QStringLiteral("Número de Filas Tabla"));
        return 0;
    }
    return ui::trapErrors(QStringLiteral("Número filas Tabla"), 0L, [&] {
        const TablaPtr t = tabla(p_strTabla);
        if (!t) throw sinElemento(p_strTabla);
        return t->lngFilas();
    });
}

// ---------------------------------------------------------------------------
// Records

bool ClsFormato::booIdentificarCampo(const QString& p_strCampo, const QString& p_strTabla, CampoPtr& p_Campo) const {
    // Cleared before the search, so a failure leaves the caller with null and not with an earlier
    // field.
    p_Campo = nullptr;
    if (p_strTabla.trimmed().isEmpty()) {
        p_Campo = campo(p_strCampo);
    } else if (const TablaPtr t = tabla(p_strTabla)) {
        try {
            // The table throws for a field it lacks. That error is swallowed so that both kinds of
            // failure end in the one notice below; an exception of another type goes on to the
            // caller.
            p_Campo = t->Item(p_strCampo);
        } catch (const vb::Error&) {
            p_Campo = nullptr;
        }
    }
    if (p_Campo) return true;
    cajaInformacion(QStringLiteral("El Nombre del Campo ") + p_strCampo + QStringLiteral(" no existe en el Formato ") +
                        m_strNombre,
                    QStringLiteral("Identificar Campo"));
    return false;
}

bool ClsFormato::booIdentificarRegistro(const QString& p_strRegistro) const {
    return ui::trapErrors(QStringLiteral("Identificar Registro"), false, [&] {
        // Every format of a file is tried on each record: the key fields are
        // read in place and compared without new texts where both are ASCII.
        for (const QVariant& v : m_colCampos) {
            const ClsCampo* c = campoEn(elementoEn(v));
            // Only the fields that define the type take part, and all of them must match. A format
            // with none of them accepts any record.
            if (!c || !c->booDefineTipo()) continue;
            // Positions count from 1 and mid() from 0. A start below 1 gives an empty view, and so
            // does a record that ends before the field; either matches only a blank key.
            const long inicio = c->lngPosicionInicial(0);
            const QStringView texto =
                inicio >= 1 ? QStringView(p_strRegistro).mid(inicio - 1, c->lngLongRealCampo()) : QStringView();
            if (!mismaClave(texto, c->strCampoCiego())) return false;
        }
        return true;
    });
}

bool ClsFormato::booFilaFueraDeTabla(const QString& p_strTabla, qint16 p_intFila) const {
    const TablaPtr t = tabla(p_strTabla);
    // An unknown table gives false, and so does a row of 0 or less: this tells only whether the
    // row lies beyond the last one.
    return t && p_intFila > t->lngFilas();
}

QString ClsFormato::strExtraerCampo(const QString& p_strRegistro, const QString& p_strCampo,
                                    const QString& p_strTabla, qint16 p_intFila) const {
    if (p_strCampo.isEmpty()) {
        cajaInformacion(QStringLiteral("Nombre de Campo vacío"), QStringLiteral("Extraer Campo"));
        return QString();
    }
    return ui::trapErrors(QStringLiteral("Extraer Campo"), QString(), [&] {
        CampoPtr c;
        if (!booIdentificarCampo(p_strCampo, p_strTabla, c)) return QString();
        // Blank is judged after trimming, as in booIdentificarCampo, so both agree on whether the
        // field belongs to a table.
        if (!p_strTabla.trimmed().isEmpty()) {
            if (booFilaFueraDeTabla(p_strTabla, p_intFila)) return QString();
            return c->strExtraerValor(p_strRegistro, p_intFila);
        }
        // A plain field that the record does not reach whole gives nothing.
        if (p_strRegistro.size() < c->lngPosicionFinal(0) - 1) return QString();
        // The start counts from 1: a field at 6 with 3 characters is read as mid(5, 3), the sixth
        // to the eighth.
        return p_strRegistro.mid(c->lngPosicionInicial(0) - 1, c->lngLongRealCampo());
    });
}

bool ClsFormato::BooAsignarValor(QString& p_strRegistro, const QString& p_strValor, const QString& p_strCampo,
                                 const QString& p_strTabla, qint16 p_intFila, bool p_booMostrarMensajeError,
                                 QString& p_strMensajeError) const {
    // Cleared first, so that text found here after a false belongs to this call. An empty or
    // unknown field name gives false and leaves it empty.
    p_strMensajeError.clear();
    if (p_strCampo.isEmpty()) {
        cajaInformacion(QStringLiteral("Nombre de Campo vacío"), QStringLiteral("Asignar Valor"));
        return false;
    }
    return ui::trapErrors(QStringLiteral("Asignar Valor"), false, [&] {
        CampoPtr c;
        // A name that does not resolve writes nothing, and says so.
        if (!booIdentificarCampo(p_strCampo, p_strTabla, c)) return false;
        // A plain field is written as row 0 whatever row the caller passed.
        const long fila = p_strTabla.trimmed().isEmpty() ? 0 : p_intFila;
        // A row past the table's last one lies over the fields after the
        // table, or past the record's end: refused like a refused value.
        if (fila > 0 && booFilaFueraDeTabla(p_strTabla, p_intFila)) {
            p_strMensajeError = QStringLiteral("La fila ") + QString::number(p_intFila) +
                                QStringLiteral(" no existe en la tabla ") + p_strTabla.trimmed().toUpper() +
                                QStringLiteral(".");
            if (p_booMostrarMensajeError) cajaInformacion(p_strMensajeError, QStringLiteral("Asignar Valor"));
            return false;
        }
        return c->BooAsignarValor(p_strRegistro, p_strValor, fila, p_booMostrarMensajeError, p_strMensajeError);
    });
}

QString ClsFormato::strTextoCampo(const ClsCampo& p_Campo, const vb::Collection& p_Datos, const QString& p_strMa,
                                  qint16 p_intNumero, bool& p_booRechazado) const {
    // The codes are compared as written, so "mac" is unknown here. MAP, which booCargar_Maestro
    // can fill, has no road back to a record and ends in the error.
    if (p_strMa == QLatin1String("MAC")) return p_Campo.strValorFichero_PorContador(p_Datos, &p_booRechazado);
    if (p_strMa == QLatin1String("COL")) return p_Campo.strValorFichero_Col(p_Datos, p_intNumero, &p_booRechazado);
    if (p_strMa == QLatin1String("VAC")) return p_Campo.strValorFichero_ValDefect(&p_booRechazado);
    if (p_strMa == QLatin1String("MAO")) return p_Campo.strValorFichero_PorObjetoyPropiedad(p_Datos, &p_booRechazado);
    throw vb::Error(vb::err::InvalidProcedureCall,
                    QStringLiteral("Tipo de datos desconocido '") + p_strMa + QStringLiteral("'"));
}

QString ClsFormato::strConstruirRegistro(const vb::Collection& p_Datos, const QString& p_strMa,
                                         bool* p_booRechazado) const {
    // The two marks differ: `fallo` is an error thrown by an element, `rechazado` a value that its
    // field refused. Both empty the result, but p_booRechazado reports only the second.
    bool fallo = false;
    bool rechazado = false;
    // The shared pointer held here keeps `d` alive through the loop even if the format drops its
    // own.
    const std::shared_ptr<const Disposicion> disp = disposicion();
    const Disposicion& d = *disp;
    QString registro;
    registro.reserve(d.longitud);
    // A counter or place layout's field texts are appended to the record as they are made.
    const bool porContador = p_strMa == QLatin1String("MAC");
    const bool porLugar = p_strMa == QLatin1String("COL");
    // The layout's item at the element's place, walked beside the elements: a
    // layout filled in the format's order has each value there.
    vb::Collection::const_iterator item = p_Datos.begin();
    const vb::Collection::const_iterator finDatos = p_Datos.end();
    // A counter's value is looked for first after the last one found: the
    // fields of a record mostly take values that follow one another in the
    // layout, whether it holds only the record's or more.
    qsizetype siguiente = 1;
    qint16 numero = 0;
    for (const ElementoFormato* e : d.elementos) {
        ++numero;
        // Null once the layout has run out, so with COL the fields left over take their defaults.
        const vb::Collection::const_iterator* enLugar = item != finDatos ? &item : nullptr;
        try {
            bool rechazadoAqui = false;
            if (const ClsCampo* c = campoEn(e)) {
                if (porContador) {
                    qsizetype lugar = siguiente;
                    c->AgregarValorFichero_PorContador(p_Datos, registro, &rechazadoAqui, &lugar);
                    // A counter that was not found comes back as 0 and leaves the hint where it
                    // was, still good for the next field.
                    if (lugar > 0) siguiente = lugar + 1;
                } else if (porLugar) c->AgregarValorFichero_Col(enLugar ? &**enLugar : nullptr, registro, &rechazadoAqui);
                else registro += strTextoCampo(*c, p_Datos, p_strMa, numero, rechazadoAqui);
            } else
                registro += static_cast<const clsTabla&>(*e).strValorFichero(p_Datos, p_strMa, &rechazadoAqui);
            rechazado = rechazado || rechazadoAqui;
        } catch (...) {
            // The walk goes on after an error, so one attempt shows the faults of all the
            // elements.
            ui::reportCurrentException(QStringLiteral("Construir Registro"));
            fallo = true;
        }
        // Outside the try, so that an element that failed still uses up its place and the
        // following ones keep theirs.
        if (item != finDatos) ++item;
    }
    if (p_booRechazado) *p_booRechazado = rechazado;
    // A zero in place of a refused amount must never reach a filed record.
    return fallo || rechazado ? QString() : registro;
}

QString ClsFormato::strConstruirRegistro(const QStringList& p_Valores, bool* p_booRechazado) const {
    const std::shared_ptr<const Disposicion> disp = disposicion();
    const Disposicion& d = *disp;
    // Past this test every element is a field and none is null, which the unchecked cast in the
    // loop below needs.
    if (!d.soloCampos) {
        // A table takes its values from the layout as a whole: built by the layout's road.
        vb::Collection datos;
        datos.reserve(p_Valores.size());
        for (const QString& valor : p_Valores) datos.Add(valor);
        return strConstruirRegistro(datos, QStringLiteral("COL"), p_booRechazado);
    }
    bool fallo = false;
    bool rechazado = false;
    QString registro;
    registro.reserve(d.longitud);
    qsizetype numero = 0;
    for (const ElementoFormato* e : d.elementos) {
        const ClsCampo* c = static_cast<const ClsCampo*>(e);
        // Values pair with fields by place. For three fields and two values, the third gets null
        // and takes its default; surplus values are not read.
        const QString* valor = numero < p_Valores.size() ? &p_Valores.at(numero) : nullptr;
        ++numero;
        try {
            bool rechazadoAqui = false;
            c->AgregarValorFichero_Col(valor, registro, &rechazadoAqui);
            rechazado = rechazado || rechazadoAqui;
        } catch (...) {
            ui::reportCurrentException(QStringLiteral("Construir Registro"));
            fallo = true;
        }
    }
    if (p_booRechazado) *p_booRechazado = rechazado;
    // As in the other builder, one refused value or error empties the whole record, never just its
    // own part.
    return fallo || rechazado ? QString() : registro;
}

bool ClsFormato::booVerificarRegistro(const QString& p_strRegistro, vb::Collection& p_Errores,
                                      clsInformeErrores* p_objInforme, bool p_booValidarNum) const {
    return ui::trapErrors(QStringLiteral("Verificar Registro"), false, [&] {
        // The first fault does not end the check: each element is asked, so p_Errores gathers what
        // all of them find.
        bool ok = true;
        for (const QVariant& v : m_colCampos)
            if (const ElementoFormato* e = elementoEn(v))
                if (!e->booVerificarRegistro(p_strRegistro, 0, p_Errores, p_objInforme, p_booValidarNum)) ok = false;
        return ok;
    });
}

// ---------------------------------------------------------------------------
// Record to data

bool ClsFormato::booCargar_Maestro(const QString& p_strRegistro, vb::Collection& p_Maestro,
                                   const QString& p_strTipoMaestro) const {
    return ui::trapErrors(QStringLiteral("Cargar Maestro"), false, [&] {
        if (p_strTipoMaestro == QLatin1String("MAC")) {
            // The counter layout leaves the tables out: each field's text under its counter's key.
            // Into an empty collection, keys of distinct counters need no look-up.
            const std::shared_ptr<const Disposicion> d = disposicion();
            // Both conditions are needed. A counter repeated in the format, or a key already in
            // p_Maestro from an earlier load, could clash with a new one, and AddUnique is told
            // that this cannot happen.
            const bool unicas = d->contadoresDistintos && p_Maestro.isEmpty();
            for (const ElementoFormato* e : d->elementos)
                if (const ClsCampo* c = campoEn(e))
                    if (!c->booCargarContador(p_strRegistro, p_Maestro, unicas)) return false;
            return true;
        }
        const std::shared_ptr<const Disposicion> d = disposicion();
        for (const ElementoFormato* e : d->elementos) {
            if (!e) continue;
            // A table loads itself only for MAO; for other codes it is passed over and `ok` stays
            // true. The first failure ends the load, and what was stored before it stays in
            // p_Maestro.
            bool ok = true;
            if (const ClsCampo* c = campoEn(e))
                ok = c->booCargar_Maestro(p_strRegistro, 0, p_Maestro, p_strTipoMaestro);
            else if (p_strTipoMaestro == QLatin1String("MAO"))
                ok = static_cast<const clsTabla&>(*e).booCargar_Maestro(p_strRegistro, p_Maestro, p_strTipoMaestro);
            if (!ok) return false;
        }
        return true;
    });
}

bool ClsFormato::booObtenerValorCampoTabla(const QString& p_strRegistro, vb::Collection& p_Datos) const {
    return ui::trapErrors(QStringLiteral("Llenar_Campo_Tabla "), false, [&] {
        // What the collection held is dropped, unlike in booFTO_CamposValoresCOL, which adds after
        // it.
        p_Datos.Clear();
        bool ok = true;
        for (const auto& e : elementos()) {
            const bool bien = esCampo(e) ? std::static_pointer_cast<ClsCampo>(e)->booLlenarColeccion(p_strRegistro, 0, p_Datos)
                                         : std::static_pointer_cast<clsTabla>(e)->booObtenerValorCampo(p_strRegistro, p_Datos);
            // A failure is remembered but the walk goes on. A field whose obligatory value is
            // missing adds nothing, so after a false result the values may not stand at their
            // fields' places.
            if (!bien) ok = false;
        }
        return ok;
    });
}

bool ClsFormato::booFTO_CamposValoresCOL(const QString& p_strRegistro, vb::Collection& p_Datos) const {
    return ui::trapErrors(QStringLiteral("FTO_Campos ValoresCOL "), false, [&] {
        bool ok = true;
        // Room for one pair per element beyond those already there; a table may add more, and the
        // collection then grows as usual.
        p_Datos.reserve(p_Datos.Count() + m_colCampos.Count());
        const std::shared_ptr<const Disposicion> d = disposicion();
        for (const ElementoFormato* e : d->elementos) {
            const ClsCampo* c = campoEn(e);
            const bool bien = c ? c->booFTO_CamposValoresCOL(p_strRegistro, 0, p_Datos)
                                  : static_cast<const clsTabla&>(*e).booFTO_CamposValoresCOL(p_strRegistro, p_Datos);
            if (!bien) ok = false;
        }
        return ok;
    });
}

bool ClsFormato::booValoresCampos(const QString& p_strRegistro, QStringList& p_Valores) const {
    p_Valores.clear();
    return ui::trapErrors(QStringLiteral("FTO_Campos ValoresCOL "), false, [&] {
        p_Valores.reserve(m_colCampos.Count());
        bool ok = true;
        const std::shared_ptr<const Disposicion> d = disposicion();
        for (const ElementoFormato* e : d->elementos) {
            if (const ClsCampo* c = campoEn(e)) {
                QString valor;
                if (!c->booLeerValor(p_strRegistro, valor)) ok = false;
                // Added even when the obligatory value is missing, so each value keeps its place.
                // strConstruirRegistro reads a list of texts by those places.
                p_Valores.append(valor);
                continue;
            }
            // A table's rows go as its pairs do, each value in its place.
            vb::Collection pares;
            if (!static_cast<const clsTabla&>(*e).booFTO_CamposValoresCOL(p_strRegistro, pares)) ok = false;
            for (const QVariant& par : pares) p_Valores.append(vb::toCollection(par)->Item("VALOR").toString());
        }
        return ok;
    });
}

// ---------------------------------------------------------------------------
// Listings

void ClsFormato::AgregarCabeceraInforme(vb::Collection& p_Datos) const {
    p_Datos.Add(lineaRaya());
    p_Datos.Add(QStringLiteral("    Formato: ") + m_strNombre);
    p_Datos.Add(lineaRaya());
}

void ClsFormato::AgregarPieInforme(vb::Collection& p_Datos) const {
    p_Datos.Add(QString());
    // The length is summed at the time of listing, so the line agrees with the elements as they
    // are now.
    p_Datos.Add(QStringLiteral("    Formato: ") + m_strNombre + QStringLiteral("  tiene longitud de Registro ") +
                QString::number(lnglongitud()));
}

void ClsFormato::ObtenerInforme(vb::Collection& p_Datos) const {
    AgregarCabeceraInforme(p_Datos);
    ui::trapErrorsVoid(QStringLiteral("Obtener Informe"), [&] {
        qint16 numero = 0;
        for (const auto& e : elementos()) {
            if (esCampo(e)) {
                // Raised before use, so the first field is listed as 1.
                ++numero;
                std::static_pointer_cast<ClsCampo>(e)->ObtenerInforme(0, p_Datos, numero);
            } else {
                std::static_pointer_cast<clsTabla>(e)->ObtenerInforme(p_Datos, numero);
            }
        }
    });
    // Outside the trap, so the listing gets its closing lines even when an element failed halfway.
    AgregarPieInforme(p_Datos);
}

void ClsFormato::ObtenerDatosFormato(vb::Collection& p_Datos) const {
    ui::trapErrorsVoid(QStringLiteral("Obtener Informe"), [&] {
        qint16 numero = 0;
        for (const auto& e : elementos()) {
            if (esCampo(e)) {
                auto fila = vb::Collection::create();
                // The format's name opens the row, so rows of several formats can share one
                // collection; the field then adds its own data after it.
                fila->Add(m_strNombre);
                std::static_pointer_cast<ClsCampo>(e)->ObtenerDatosCampo(numero, 0, *fila);
                p_Datos.Add(fila);
                // Raised after use: two plain fields are numbered 0 and 1 here, while
                // ObtenerInforme gives them 1 and 2.
                ++numero;
            } else {
                std::static_pointer_cast<clsTabla>(e)->ObtenerDatosTabla(p_Datos, numero, m_strNombre);
            }
        }
    });
}

bool ClsFormato::booGridCampos(vb::Collection& p_Lista) const {
    return ui::trapErrors(QStringLiteral("Grid Campos"), false, [&] {
        bool ok = true;
        for (const auto& e : elementos()) {
            if (esCampo(e)) {
                std::static_pointer_cast<ClsCampo>(e)->PropiedadesGrid(p_Lista);
            } else {
                // A table makes the result false and gives its own notice, but the fields around
                // it are still added to the list.
                cajaInformacion(QStringLiteral("Esta intentando cargar una Tabla en un Grid Campos"),
                                QStringLiteral("Carga de Campos"));
                ok = false;
            }
        }
        return ok;
    });
}

bool ClsFormato::booLstbox_Maestro_For(vb::Collection& p_Datos, vb::Collection& p_colLst) const {
    return ui::trapErrors(QStringLiteral("Listbox Maestro"), false, [&] {
        p_colLst.Clear();
        AgregarCabeceraInforme(p_colLst);
        // One text is handed to all the elements, so that each can tell whether its object was
        // already headed. The listing also removes items from p_Datos, so a second listing needs
        // the layout filled again.
        QString objeto;
        bool ok = true;
        for (const auto& e : elementos())
            if (!e->booLstbox_Maestro(p_Datos, p_colLst, objeto)) ok = false;
        return ok;
    });
}

void ClsFormato::ObtenerResumen(vb::Collection& p_Lista) const {
    // There is no trap here, so an error raised while listing goes up to the caller, with the
    // heading already added.
    AgregarCabeceraInforme(p_Lista);
    // Tables have a summary line of their own; this listing is of the fields.
    for (const auto& e : elementos())
        if (esCampo(e)) p_Lista.Add(QStringLiteral("    ") + std::static_pointer_cast<ClsCampo>(e)->strResumenPropiedades());
}
