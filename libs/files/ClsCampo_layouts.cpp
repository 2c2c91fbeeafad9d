// The field's part in the value layouts: storing its text from a record into a
// layout, and taking its value from a layout to make its text.
#include "libs/files/ClsCampo.h"

#include "libs/files/cajaInformacion.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/conversion.h"
#include "platform/vb/currency.h"
#include "platform/vb/error.h"

#include <algorithm>

namespace {

using ficheros::cajaInformacion;


// A value handed in as the text it stands for. An amount may come as a
// currency (the box records carry their cents so): its digits, as VB's
// conversion of a currency value gives them.
QString textoDe(const QVariant& v) {
    // The type test is exact, so only a vb::Currency takes VB's road. Any other type goes through
    // QVariant's own conversion, which gives an empty text for a type that has none.
    if (v.metaType() == QMetaType::fromType<vb::Currency>()) return vb::CStr(v.value<vb::Currency>());
    return v.toString();
}

// Whether two items are texts of the same units.
bool mismoTextoEn(const QVariant& a, const QVariant& b) {
    // Both types are checked before the casts, since constData() gives raw storage that may be
    // read as a QString only when it holds one. A number and its digits as text therefore count as
    // different.
    const QMetaType texto = QMetaType::fromType<QString>();
    return a.metaType() == texto && b.metaType() == texto &&
           vb::sameUnits(*static_cast<const QString*>(a.constData()), *static_cast<const QString*>(b.constData()));
}

// The same text, read in place when the value is a text (the builders take
// every field's value so); any other value is converted into `almacen`.
const QString& textoEn(const QVariant& v, QString& almacen) {
    // The reference returned points either into `v` or into `almacen`, so both must outlive its
    // use, and `almacen` must not be filled again meanwhile.
    if (v.metaType() == QMetaType::fromType<QString>()) return *static_cast<const QString*>(v.constData());
    almacen = textoDe(v);
    return almacen;
}

}  // namespace

void ClsCampo::AvisoObligatorio(const QString& p_strTitulo) const {
    cajaInformacion(QStringLiteral("El campo ") + m_strNombreCampo + QStringLiteral("es obligatorio. No tiene valor"),
                    p_strTitulo);
}


void ClsCampo::AvisoNoEncontrado(const QString& p_strQue, const QString& p_strNombre) const {
    cajaInformacion(QStringLiteral("No se encuentra ") + p_strQue + QStringLiteral(" '") + p_strNombre +
                        QStringLiteral("' en el objeto '") + m_strObjeto + QStringLiteral("'."),
                    QStringLiteral("Valor Fichero"));
}

QString ClsCampo::strTextoDeValor(const QString& p_strValor, bool* p_booRechazado) const {
    QString mensaje;
    const QString texto = strFormatearValorFichero(p_strValor, true, mensaje);
    // A message left by the formatter is the sign of a refused value. The text comes back either
    // way, so a caller that cares must pass the flag and look at it; null is accepted.
    if (p_booRechazado) *p_booRechazado = !mensaje.isEmpty();
    return texto;
}

// ---------------------------------------------------------------------------
// From a record into a layout

bool ClsCampo::booCargar_Maestro(const QString& p_strRegistro, long p_lngFila, vb::Collection& p_Maestro,
                                 const QString& p_strTipoMaestro) const {
    return ui::trapErrors(QStringLiteral("Carga Maestro"), false, [&] {
        // The text is taken only for a layout that keeps it; a field in a
        // table asked for no row tells so whatever the layout.
        QString texto;
        if (m_booEnTabla && p_lngFila <= 0) texto = strExtraerValor(p_strRegistro, p_lngFila);
        const auto extraer = [&] {
            if (!(m_booEnTabla && p_lngFila <= 0)) texto = strExtraerValor(p_strRegistro, p_lngFila);
        };
        // The layout's name as the format hands it on needs no trimming nor capitals.
        const bool exacto = p_strTipoMaestro == QLatin1String("MAC") || p_strTipoMaestro == QLatin1String("MAO") ||
                            p_strTipoMaestro == QLatin1String("MAP");
        const QString tipo = exacto ? p_strTipoMaestro : p_strTipoMaestro.trimmed().toUpper();
        if (tipo == QLatin1String("MAO") || tipo == QLatin1String("MAP")) {
            // Both object-based layouts need the two names to file the value, so a field lacking
            // either is left out and still counts as loaded.
            if (m_strObjeto.isEmpty() || m_strPropiedad.isEmpty()) return true;
            extraer();
            if (tipo == QLatin1String("MAO")) {
                // The first field of an object creates that object's own collection and later ones
                // join it: A.X and A.Y give one entry "A" holding X and Y.
                if (!p_Maestro.Exists(m_strObjeto)) p_Maestro.Add(vb::Collection::create(), m_strObjeto);
                p_Maestro.collection(m_strObjeto)->Add(texto, m_strPropiedad);
            } else {
                auto terna = vb::Collection::create();
                terna->Add(m_strObjeto, QStringLiteral("OBJETO"));
                terna->Add(m_strPropiedad, QStringLiteral("PROPIEDAD"));
                terna->Add(texto, QStringLiteral("VALOR"));
                // The triple goes in without a key, so the same object and property may appear in
                // several triples, kept in the order of loading.
                p_Maestro.Add(terna);
            }
        } else if (tipo == QLatin1String("MAC")) {
            // A counter of zero means that the field has none, and it stores nothing here. A
            // layout type that matches no branch also ends in true with nothing stored.
            if (m_lngContador != 0) {
                extraer();
                p_Maestro.Add(std::move(texto), m_claveContador);
            }
        }
        return true;
    });
}

bool ClsCampo::booCargarContador(const QString& p_strRegistro, vb::Collection& p_Maestro, bool p_booUnica) const {
    if (m_lngContador == 0) return true;
    return ui::trapErrors(QStringLiteral("Carga Maestro"), false, [&] {
        // AddUnique is for a caller that already knows the key is not in the collection, as
        // ClsFormato::booCargar_Maestro works out before its loop.
        if (p_booUnica)
            p_Maestro.AddUnique(strExtraerValor(p_strRegistro, 0), m_claveContador);
        else
            p_Maestro.Add(strExtraerValor(p_strRegistro, 0), m_claveContador);
        return true;
    });
}

bool ClsCampo::booLlenarColeccion(const QString& p_strRegistro, long p_lngFila, vb::Collection& p_Datos) const {
    return ui::trapErrors(QStringLiteral("Llenar_COL"), false, [&] {
        const QString texto = strExtraerValor(p_strRegistro, p_lngFila);
        // A missing obligatory value returns before the Add, so the field leaves no empty place
        // behind: the values of the fields after it move up by one.
        if (booFaltaObligatorio(texto, QStringLiteral("Carga Maestro"))) return false;
        p_Datos.Add(texto);
        return true;
    });
}

bool ClsCampo::booFTO_CamposValoresCOL(const QString& p_strRegistro, long p_lngFila, vb::Collection& p_Lista) const {
    return ui::trapErrors(QStringLiteral("FTO CamposValoresCOL"), false, [&] {
        // This quick road serves just a plain field, row 0, whose prepared pair has its two items.
        // Everything else builds a new pair further down.
        if (p_lngFila == 0 && m_colParCampoValor.Count() == 2) {
            // The value is read in place and written into the pair's own
            // text, which nobody else holds when the pair is reused.
            const QStringView valor = vistaValor(p_strRegistro, 0);
            if (m_booObligatorio && valor.isEmpty()) {
                AvisoObligatorio(QStringLiteral("Carga Maestro Campos Valores"));
                return false;
            }
            // The reference is to the pair kept in the field between calls, so assigning `par`
            // below also changes what the next call finds, although the method is const.
            vb::CollectionPtr& par = m_parEntregado.par;
            static const QString kCampo = QStringLiteral("CAMPO");
            static const QString kValor = QStringLiteral("VALOR");
            // A count of one means that no list still holds the pair handed out last. If one does,
            // writing into it would change a value already delivered, so a new pair is copied. The
            // places and keys are checked too, because a former holder may have altered them.
            if (par && par.use_count() == 1 && par->Count() == 2 && par->HasKeyAt(1, kCampo) &&
                par->HasKeyAt(2, kValor)) {
                // The name is put back only when the pair's holder changed it.
                const QVariant& nombre = m_colParCampoValor.Item(qsizetype(1));
                if (!mismoTextoEn(par->Item(qsizetype(1)), nombre)) par->Replace(qsizetype(1), nombre);
            } else {
                par = vb::Collection::create(m_colParCampoValor);
            }
            // Whichever branch ran, the pair's second item is the value, so it is written by
            // place. The list and the field then share the pair, and it is not reused until the
            // list lets it go.
            par->ReplaceText(2, valor);
            p_Lista.Add(par);
            return true;
        }
        QString texto = strExtraerValor(p_strRegistro, p_lngFila);
        if (booFaltaObligatorio(texto, QStringLiteral("Carga Maestro Campos Valores"))) return false;
        // A row number is joined to the name to tell a table's rows apart: field "IMP" gives
        // "IMP3" for row 3 and stays "IMP" for row 0.
        const QString nombre = p_lngFila != 0 ? m_strNombreCampo + QString::number(p_lngFila) : m_strNombreCampo;
        auto par = vb::Collection::create();
        par->reserve(2);
        par->Add(nombre, QStringLiteral("CAMPO"));
        par->Add(std::move(texto), QStringLiteral("VALOR"));
        p_Lista.Add(std::move(par));
        return true;
    });
}

bool ClsCampo::booLstbox_Maestro(vb::Collection& p_Maestro, vb::Collection& p_colLst,
                                 QString& p_strObjetoActual) const {
    if (m_strObjeto.isEmpty() || m_strPropiedad.isEmpty()) return true;
    const QString titulo = QStringLiteral("Carga de Listbox");
    bool ok = true;
    // p_strObjetoActual carries the last object listed from one call to the next, so the heading
    // appears when the object changes. Fields of one object must come together, or its heading is
    // repeated.
    if (m_strObjeto != p_strObjetoActual) {
        p_colLst.Add(QStringLiteral(" "));
        p_colLst.Add(QStringLiteral("    Objeto: ") + m_strObjeto);
        p_colLst.Add(QStringLiteral(" "));
        p_strObjetoActual = m_strObjeto;
    }
    if (p_Maestro.Count() == 0) {
        cajaInformacion(QStringLiteral("La colección esta incompleta ,faltan datos"), titulo);
        return true;
    }
    try {
        const QString valor = p_Maestro.collection(m_strObjeto)->Item(m_strPropiedad).toString();
        p_colLst.Add(QStringLiteral("    Propiedad  ") + m_strPropiedad + QLatin1Char(' ') + valor);
    } catch (...) {
        ui::reportCurrentException(titulo);
        ok = false;
    }
    // The removal has its own try so that it is attempted even after a failed read. It takes the
    // object's first item rather than the one named, which fits when fields are listed as they
    // were loaded: X is listed and removed, then Y is first.
    try {
        // Listing consumes the layout in the order in which it was filled.
        p_Maestro.collection(m_strObjeto)->Remove(1);
    } catch (...) {
        ui::reportCurrentException(titulo);
        ok = false;
    }
    return ok;
}

// ---------------------------------------------------------------------------
// From a layout to the field's text

QString ClsCampo::strValorFichero_Col(const vb::Collection& p_Datos, qint16 p_intPosicion,
                                      bool* p_booRechazado) const {
    QString valor = strValorDefecto();
    // Places count from 1. One outside the layout, such as 4 in a layout of three values, keeps
    // the field's default.
    if (p_intPosicion >= 1 && p_intPosicion <= p_Datos.Count()) valor = textoDe(p_Datos.Item(qsizetype(p_intPosicion)));
    // The answer is not used: a missing obligatory value does not stop the text from being made.
    booFaltaObligatorio(valor, QStringLiteral("Carga Maestro"));
    return strTextoDeValor(valor, p_booRechazado);
}

QString ClsCampo::strValorFichero_PorObjetoyPropiedad(const vb::Collection& p_Datos, bool* p_booRechazado) const {
    QString valor = strValorDefecto();
    // The default is taken without a look-up only when both names are empty. With just one of
    // them, the look-up below is tried and a failure is reported.
    if (m_strObjeto.isEmpty() && m_strPropiedad.isEmpty()) return strTextoDeValor(valor, p_booRechazado);
    bool noEncontrado = false;
    try {
        // If this throws, `valor` still holds the default, and the text is made from it after the
        // notices.
        valor = textoDe(p_Datos.collection(m_strObjeto)->Item(m_strPropiedad));
    } catch (...) {
        ui::reportCurrentException(QStringLiteral("Valor Fichero"));
        noEncontrado = true;
    }
    if (booFaltaObligatorio(valor, QStringLiteral("Carga Maestro"))) noEncontrado = true;
    if (noEncontrado) AvisoNoEncontrado(QStringLiteral("la propiedad"), m_strPropiedad);
    return strTextoDeValor(valor, p_booRechazado);
}

const QString& ClsCampo::refValorPorContador(const vb::Collection& p_Datos, qsizetype* p_Lugar,
                                              QString& p_strAlmacen) const {
    if (m_lngContador == 0) {
        if (p_Lugar) *p_Lugar = 0;
        return refValorDefecto();
    }
    bool noEncontrado = false;
    // Keys are unique: the key written the same at the hinted place is the one.
    const QVariant* item = nullptr;
    // p_Lugar works both ways: it brings the place to try first and takes back the place found, or
    // 0 for none. With a hint of 5 and the key at 9, the look-up finds 9 and writes 9 back.
    qsizetype lugar = p_Lugar ? *p_Lugar : 0;
    if (!p_Datos.HasKeyAt(lugar, m_claveContador.text())) lugar = p_Datos.IndexOf(m_claveContador);
    if (lugar > 0) item = &p_Datos.Item(lugar);
    if (p_Lugar) *p_Lugar = lugar;
    if (!item) noEncontrado = true;
    // The reference leads into the layout's item, into p_strAlmacen or to the default, so the
    // caller must use it before changing any of them.
    const QString& valor = item ? textoEn(*item, p_strAlmacen) : refValorDefecto();
    if (booFaltaObligatorio(valor, QStringLiteral("Carga Maestro"))) noEncontrado = true;
    if (noEncontrado) AvisoNoEncontrado(QStringLiteral("el contador"), QString::number(m_lngContador));
    return valor;
}

QString ClsCampo::strValorFichero_PorContador(const vb::Collection& p_Datos, bool* p_booRechazado) const {
    QString almacen;
    return strTextoDeValor(refValorPorContador(p_Datos, nullptr, almacen), p_booRechazado);
}

void ClsCampo::AgregarValorFichero_PorContador(const vb::Collection& p_Datos, QString& p_strRegistro,
                                               bool* p_booRechazado, qsizetype* p_Lugar) const {
    QString mensaje, almacen;
    AgregarValorFichero(p_strRegistro, refValorPorContador(p_Datos, p_Lugar, almacen), true, mensaje);
    if (p_booRechazado) *p_booRechazado = !mensaje.isEmpty();
}

void ClsCampo::AgregarValorFichero_Col(const QString* p_strValor, QString& p_strRegistro,
                                       bool* p_booRechazado) const {
    // A null pointer means that the layout has no value for this field and brings in the default.
    // An empty text is a value and is taken as it stands.
    const QString& valor = p_strValor ? *p_strValor : refValorDefecto();
    booFaltaObligatorio(valor, QStringLiteral("Carga Maestro"));
    QString mensaje;
    AgregarValorFichero(p_strRegistro, valor, true, mensaje);
    if (p_booRechazado) *p_booRechazado = !mensaje.isEmpty();
}

void ClsCampo::AgregarValorFichero_Col(const QVariant* p_Item, QString& p_strRegistro, bool* p_booRechazado) const {
    QString almacen;
    // `almacen` lives until the inner call ends, which the pointer into it needs. A null item is
    // passed on as null, leaving the choice of the default to the other overload.
    AgregarValorFichero_Col(p_Item ? &textoEn(*p_Item, almacen) : nullptr, p_strRegistro, p_booRechazado);
}

bool ClsCampo::booLeerValor(const QString& p_strRegistro, QString& p_strValor) const {
    // The value is written before the check, so the caller has it even when the answer is false.
    p_strValor = strExtraerValor(p_strRegistro, 0);
    return !booFaltaObligatorio(p_strValor, QStringLiteral("Carga Maestro Campos Valores"));
}

QString ClsCampo::strValorFichero_ValDefect(bool* p_booRechazado) const {
    return strTextoDeValor(strValorDefecto(), p_booRechazado);
}

QString ClsCampo::strValorFichero_PorNombre(const vb::Collection& p_Datos, bool* p_booRechazado) const {
    QString valor = strValorDefecto();
    bool noEncontrado = false;
    // An empty layout is not searched, so it raises no error: the default stands and only the
    // obligatory check can complain.
    if (p_Datos.Count() > 0) {
        try {
            valor = p_Datos.Item(m_strNombreCampo.trimmed()).toString();
        } catch (...) {
            ui::reportCurrentException(QStringLiteral("Valor Fichero"));
            noEncontrado = true;
        }
    }
    if (booFaltaObligatorio(valor, QStringLiteral("Carga Maestro"))) noEncontrado = true;
    if (noEncontrado) AvisoNoEncontrado(QStringLiteral("el Campo"), m_strNombreCampo);
    return strTextoDeValor(valor, p_booRechazado);
}
