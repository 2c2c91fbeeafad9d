/*
 * Wraps a declaration's data file in an XML envelope with a submission header and a declaration
 * header, and converts box numbers between two numbering schemes. The constructor stores the
 * sections and their field definitions; the values are looked up only while the envelope is
 * written, from colValoresObjetoPropiedad, from constants or from the clock. The value collection
 * therefore has to be filled before booGenerarFichero is called. That method uses one path as
 * input and output, so a second call on the same file would wrap the envelope again. The
 * conversion methods delegate to m_objConversor, which is loaded on demand for the current model.
 */
#include "libs/print/formats/clsGeneradorFtoComun.h"

#include "common/BFG_FIC.h"
#include "common/ErrorFichero.h"
#include "libs/print/formats/LineasTexto.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/conversion.h"
#include "platform/vb/error.h"

#include <QSaveFile>

namespace {

// Keys of the nested definition: m_colSecciones holds sections by name, and each section holds its
// name, its description and a collection of fields by name. Each field in turn holds its name,
// description, type and definition.
const QString kSecNombre = QStringLiteral("SEC_NOMBRE");
const QString kSecDescripcion = QStringLiteral("SEC_DESCRIPCION");
const QString kSecCampos = QStringLiteral("SEC_CAMPOS");
const QString kCamNombre = QStringLiteral("CAM_NOMBRE");
const QString kCamDescripcion = QStringLiteral("CAM_DESCRIPCION");
const QString kCamTipo = QStringLiteral("CAM_TIPO_VALOR");
const QString kCamDefinicion = QStringLiteral("CAM_DEF_VALOR");

// The type decides how booGenerarCampo reads a field's definition: as an object and property pair
// to look up, as the literal text to write, or as a code worked out at the time of writing.
constexpr qint32 kObjetoPropiedad = 1;
constexpr qint32 kConstante = 2;
constexpr qint32 kCodificado = 3;

const QString kECabecera = QStringLiteral("E_CABECERA");
const QString kDCabecera = QStringLiteral("D_CABECERA");

// The meaning of definicion depends on tipo, so the two have to be changed together.
struct Campo {
    const char* nombre;
    qint32 tipo;
    const char* definicion;
    const char* descripcion;
};

// Row order is output order, since fields are stored and later written in sequence. The
// descriptions are kept in the definition but do not reach the envelope.
const Campo kCamposE[] = {
    {"ADMON", kConstante, "B", "Admistración"},
    {"ADMONDEST", kObjetoPropiedad, "CABECERA:ADMONDEST", "Administración destino"},
    {"EJERCICIO", kObjetoPropiedad, "CABECERA:EJERCICIO", "Ejercicio de la declaración"},
    {"MODELO", kObjetoPropiedad, "CABECERA:MODELO", "Modelo de la declaración"},
    {"PERIODO", kConstante, "0", "Periodo de la declaración"},
    {"FCREAC", kCodificado, "CV_FECHA", "Fecha de generación del archivo"},
    {"HCREAC", kCodificado, "CV_HORA", "Hora de generación del archivo"},
    {"VERSION_PROGRAMA", kConstante, "V0100", "Versión del programa"},
    {"VERSION_IMPRESO", kConstante, "V0100", "Versión del impreso"},
    {"CONTROL", kConstante, "NO_HASH", "Código de control"},
};

// Type 1 is kObjetoPropiedad. The rows draw on two objects, CABECERA and XML, so both must be in
// the value collection. A property that is missing stops the envelope, while one that is present
// but empty gives an empty tag.
const Campo kCamposD[] = {
    {"NIFD", 1, "CABECERA:NIF_ENT", ""},
    {"NOMD", 1, "CABECERA:NOMBRE_ENT", ""},
    {"NIFR", 1, "CABECERA:NIF_CON", ""},
    {"NOMR", 1, "CABECERA:NOMBRE_CON", ""},
    {"TELEFONOR", 1, "CABECERA:TELEFONO_CON", ""},
    {"EMAIL", 1, "CABECERA:EMAIL", ""},
    {"FECHADESDE", 1, "CABECERA:FECHA_INI", ""},
    {"FECHAHASTA", 1, "CABECERA:FECHA_FIN", ""},
    {"IDIOMAD", 1, "CABECERA:IDIOMA", ""},
    {"SUSTITUTIVA", 1, "CABECERA:DEC_COMP", ""},
    {"MARCAPOSITIVA", 1, "CABECERA:RES_POS", ""},
    {"MARCADEVOLVER", 1, "CABECERA:RES_DEV", ""},
    {"MARCANEGATIVA", 1, "CABECERA:RES_NEG", ""},
    {"MARCARENUNCIA", 1, "CABECERA:RENUNCIA_DEV", ""},
    {"IMPORTEPOSITIVA", 1, "CABECERA:IMPORTE_RES_POS", ""},
    {"IMPORTEDEVOLVER", 1, "CABECERA:IMPORTE_RES_DEV", ""},
    {"RESULTADO", 1, "XML:RDO", ""},
    {"IMPORTETOTAL", 1, "XML:IMPORTETOTAL", ""},
    {"FORMA_PAGO", 1, "XML:FP", ""},
    {"CODENTIDAD", 1, "CABECERA:BANCO", ""},
    {"SUCURSAL", 1, "CABECERA:SUCURSAL", ""},
    {"DC", 1, "CABECERA:DIG_CONT", ""},
    {"CUENTA", 1, "CABECERA:NUM_CTA", ""},
    {"IBAN", 1, "CABECERA:IBAN", ""},
};

void aviso(const QString& texto, ui::Icon icono = ui::Icon::Information) {
    ui::msgBox(texto, icono, ui::Buttons::OK);
}

}  // namespace

// The clock is held as a callable member, and the date and time codes read it through that member.
// The format is defined here so that the sections exist before any other method looks for them.
clsGeneradorFtoComun::clsGeneradorFtoComun()
    : m_colSecciones(vb::Collection::create()), m_Reloj([] { return QDateTime::currentDateTime(); }) {
    booDefinirFormato();
}

// ---------------------------------------------------------------------------
// The definition

bool clsGeneradorFtoComun::booDefinirFormato() {
    // Each section is added before its fields, because booAgregarCampo refuses a field whose
    // section is not there. The first failure ends the definition with false.
    return ui::trapErrors(QStringLiteral("booDefinirFormato"), false, [&] {
        if (!booAgregarSeccion(kECabecera, QStringLiteral("Registro de cabecera del envío"))) return false;
        for (const Campo& c : kCamposE)
            if (!booAgregarCampo(kECabecera, QString::fromUtf8(c.nombre), QString::fromUtf8(c.descripcion), c.tipo,
                                 QString::fromUtf8(c.definicion)))
                return false;
        if (!booAgregarSeccion(kDCabecera, QStringLiteral("Registro de cabecera de la declaración"))) return false;
        for (const Campo& c : kCamposD)
            if (!booAgregarCampo(kDCabecera, QString::fromUtf8(c.nombre), QString(), c.tipo,
                                 QString::fromUtf8(c.definicion)))
                return false;
        // Three represented persons from the values, a fourth always empty.
        for (int n = 1; n <= 4; ++n) {
            // Pairs of tag prefix and property prefix, both completed with the person's number:
            // for n = 2 the tag NOMRL2 takes its value from CABECERA:NOMBRE_REP_2. The four tags
            // of one person stay together in the output.
            static const char* const kPartes[][2] = {
                {"NOMRL", "NOMBRE_REP_"}, {"NIFRL", "NIF_REP_"}, {"FECHARL", "FECHA_REP_"}, {"NOTARIARL", "NOTARIA_REP_"}};
            for (const auto& p : kPartes) {
                const QString nombre = QString::fromLatin1(p[0]) + QString::number(n);
                // The fourth person becomes a constant with empty text, so nothing is looked up
                // and NOMRL4 and its companions come out as empty tags.
                const bool vacio = n == 4;
                const QString definicion =
                    vacio ? QString() : QStringLiteral("CABECERA:") + QString::fromLatin1(p[1]) + QString::number(n);
                if (!booAgregarCampo(kDCabecera, nombre, QString(), vacio ? kConstante : kObjetoPropiedad, definicion))
                    return false;
            }
        }
        return true;
    });
}

bool clsGeneradorFtoComun::booAgregarSeccion(const QString& p_strNombre, const QString& p_strDescripcion) {
    return ui::trapErrors(QString(), false, [&] {
        // The trimmed upper-case name serves as both key and tag. objSeccion normalises its
        // argument the same way, so callers may pass any case.
        const QString nombre = p_strNombre.trimmed().toUpper();
        if (!m_colSecciones) m_colSecciones = vb::Collection::create();
        auto s = vb::Collection::create();
        s->Add(nombre, kSecNombre);
        s->Add(p_strDescripcion.trimmed(), kSecDescripcion);
        // The field collection is created empty along with the section; booAgregarCampo fills it
        // later and returns false if it is absent.
        s->Add(vb::toVariant(vb::Collection::create()), kSecCampos);
        m_colSecciones->Add(vb::toVariant(s), nombre);
        return true;
    });
}

// Stores one field at the end of its section. An unknown section has already been reported by
// objSeccion, so only false is returned here.
bool clsGeneradorFtoComun::booAgregarCampo(const QString& p_strSeccion, const QString& p_strCampo,
                                           const QString& p_strDescripcion, qint32 p_lngTipo,
                                           const QString& p_strDefinicion) {
    return ui::trapErrors(QStringLiteral("booAgregarCampo"), false, [&] {
        const QString nombre = p_strCampo.trimmed().toUpper();
        const auto seccion = objSeccion(p_strSeccion.trimmed().toUpper());
        if (!seccion || !seccion->Exists(kSecCampos)) return false;
        auto c = vb::Collection::create();
        c->Add(nombre, kCamNombre);
        c->Add(p_strDescripcion.trimmed(), kCamDescripcion);
        c->Add(p_lngTipo, kCamTipo);
        // Unlike the name and the description, the definition is stored untouched, because for a
        // constant it is the exact text to be written.
        c->Add(p_strDefinicion, kCamDefinicion);
        seccion->collection(kSecCampos)->Add(vb::toVariant(c), nombre);
        return true;
    });
}

// Returns the stored section itself, so fields added through the pointer change the definition.
// When the name is unknown it shows the message and returns nullptr, which callers have to test.
vb::CollectionPtr clsGeneradorFtoComun::objSeccion(const QString& p_strSeccion) const {
    const QString nombre = p_strSeccion.trimmed().toUpper();
    if (m_colSecciones && m_colSecciones->Exists(nombre)) return m_colSecciones->collection(nombre);
    aviso(QStringLiteral("No se pudo recuperar la sección '") + nombre + QStringLiteral("'."));
    return nullptr;
}

// ---------------------------------------------------------------------------
// Values

bool clsGeneradorFtoComun::booSepararObjetoPropiedad(const QString& p_strDefinicion, QString& p_strObjeto,
                                                     QString& p_strPropiedad) {
    // The whole definition is upper-cased before the split, so objects and properties are looked
    // up by upper-case names.
    const QString d = p_strDefinicion.trimmed().toUpper();
    const qsizetype p = d.indexOf(QLatin1Char(':'));
    // Rejects a definition with no colon, with nothing before it or with nothing after it. Only
    // the first colon separates: "A:B:C" gives object "A" and property "B:C".
    if (p <= 0 || p == d.size() - 1) {
        aviso(QStringLiteral("Objeto/Propiedad mal definido: '") + p_strDefinicion + QStringLiteral("'."));
        return false;
    }
    p_strObjeto = d.left(p).trimmed();
    p_strPropiedad = d.mid(p + 1).trimmed();
    return true;
}

// Resolves a pair such as CABECERA:MODELO in two steps, first the object's collection and then the
// property in it. Each step has its own message, and p_strValor is empty whenever the result is
// false.
bool clsGeneradorFtoComun::booValorObjetoPropiedad(const QString& p_strDefinicion, QString& p_strValor) const {
    p_strValor.clear();
    // An empty definition is a valid field with an empty value, not an error.
    if (p_strDefinicion.isEmpty()) return true;
    QString objeto, propiedad;
    if (!booSepararObjetoPropiedad(p_strDefinicion, objeto, propiedad)) return false;
    vb::CollectionPtr valores;
    // An exception while fetching the object is treated like a missing object, so the user gets
    // the message below instead of a general error.
    try {
        if (colValoresObjetoPropiedad && colValoresObjetoPropiedad->Exists(objeto))
            valores = colValoresObjetoPropiedad->collection(objeto);
    } catch (...) {
        valores = nullptr;
    }
    if (!valores) {
        aviso(QStringLiteral("No se encuentra el objeto '") + objeto +
              QStringLiteral("' en la colección Objeto/Propiedad."));
        return false;
    }
    try {
        // A missing property shows itself as an exception from Item. The handler clears the value
        // and lets control reach the message after the block; a value that cannot become text ends
        // there too.
        p_strValor = vb::CStr(valores->Item(propiedad));
        return true;
    } catch (...) {
        p_strValor.clear();
    }
    aviso(QStringLiteral("No se encuentra la propiedad '") + propiedad + QStringLiteral("' del objeto '") + objeto +
          QStringLiteral("' en la colección Objeto/Propiedad."));
    return false;
}

bool clsGeneradorFtoComun::booValorCodificado(const QString& p_strCodigo, QString& p_strValor) const {
    const QDateTime ahora = m_Reloj();
    // Codes are compared exactly, with no trimming or change of case. The date comes out as eight
    // digits with the year first.
    if (p_strCodigo == QLatin1String("CV_FECHA")) {
        p_strValor = ahora.date().toString(QStringLiteral("yyyyMMdd"));
        return true;
    }
    if (p_strCodigo == QLatin1String("CV_HORA")) {
        // Uses the 24-hour clock with leading zeros: three seconds past 9:05 in the morning gives
        // 090503.
        p_strValor = ahora.time().toString(QStringLiteral("HHmmss"));
        return true;
    }
    p_strValor.clear();
    aviso(QStringLiteral("Número de valor codificado desconocido: '") + p_strCodigo + QStringLiteral("'."),
          ui::Icon::None);
    return false;
}

// Without a model in the value collection, the lookup shows its message and the result is an empty
// string.
QString clsGeneradorFtoComun::strModelo() {
    return ui::trapErrors(QStringLiteral("strModelo"), QString(), [&] {
        QString valor;
        return booValorObjetoPropiedad(QStringLiteral("CABECERA:MODELO"), valor) ? valor : QString();
    });
}

// ---------------------------------------------------------------------------
// Lines of the envelope

QString clsGeneradorFtoComun::strSangria(qint32 p_lngNivel) { return QString(qMax(0, p_lngNivel) * 3, QLatin1Char(' ')); }

// Resolves the field's value by its type and appends one line for it. When the value cannot be
// resolved, nothing is appended and false goes back to booGenerarSeccion.
bool clsGeneradorFtoComun::booGenerarCampo(const vb::Collection& p_Campo, QStringList& p_colLineas,
                                           qint32 p_lngNivel) {
    return ui::trapErrors(QStringLiteral("booGenerarCampo"), false, [&] {
        const QString nombre = p_Campo.Item(kCamNombre).toString();
        const QString definicion = p_Campo.Item(kCamDefinicion).toString();
        QString valor;
        bool ok = true;
        switch (p_Campo.Item(kCamTipo).toInt()) {
        case kObjetoPropiedad: ok = booValorObjetoPropiedad(definicion, valor); break;
        case kConstante: valor = definicion; break;
        case kCodificado: ok = booValorCodificado(definicion, valor); break;
        // An unknown type is not a failure: the value stays empty and the field is written as an
        // empty tag.
        default: break;
        }
        if (!ok) return false;
        // Applies to constants as well as looked-up values. Values must arrive unescaped, since an
        // ampersand already written as an entity would be escaped a second time.
        valor.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
        // Fields sit one level below their section at three blanks a level: a section at level 1
        // starts after 3 blanks and its fields after 6.
        const QString sangria = strSangria(p_lngNivel + 1);
        p_colLineas << (valor.isEmpty() ? sangria + QLatin1Char('<') + nombre + QStringLiteral("/>")
                                        : sangria + QLatin1Char('<') + nombre + QLatin1Char('>') + valor +
                                              QStringLiteral("</") + nombre + QLatin1Char('>'));
        return true;
    });
}

bool clsGeneradorFtoComun::booGenerarSeccion(const QString& p_strSeccion, QStringList& p_colLineas,
                                             qint32 p_lngNivel) {
    return ui::trapErrors(QStringLiteral("booGenerarSeccion"), false, [&] {
        const auto seccion = objSeccion(p_strSeccion);
        if (!seccion) return false;
        const QString nombre = seccion->Item(kSecNombre).toString();
        const QString sangria = strSangria(p_lngNivel);
        p_colLineas << QString() << sangria + QLatin1Char('<') + nombre + QLatin1Char('>');
        bool ok = true;
        const auto campos = seccion->collection(kSecCampos);
        // Stops at the first field that fails. The closing tag is still appended, but with false
        // returned booEscribirEnvoltorio discards the collected lines.
        for (qsizetype i = 1; ok && i <= campos->Count(); ++i) ok = booGenerarCampo(*campos->collection(i), p_colLineas, p_lngNivel);
        p_colLineas << sangria + QStringLiteral("</") + nombre + QLatin1Char('>');
        return ok;
    });
}

// Takes the name as given without looking it up, so E_PRIVADO and D_PRIVADO need no entry in
// m_colSecciones. It yields a blank line, the opening tag and the closing tag.
bool clsGeneradorFtoComun::booGenerarSeccionVacia(const QString& p_strSeccion, QStringList& p_colLineas,
                                                  qint32 p_lngNivel) {
    return ui::trapErrors(QStringLiteral("booGenerarSeccionVacia"), false, [&] {
        const QString nombre = p_strSeccion.trimmed().toUpper();
        const QString sangria = strSangria(p_lngNivel);
        p_colLineas << QString() << sangria + QLatin1Char('<') + nombre + QLatin1Char('>')
                    << sangria + QStringLiteral("</") + nombre + QLatin1Char('>');
        return true;
    });
}

// p_strNombre only serves the message. Only vb::Error is handled here; other exceptions travel up
// to the handler in booGenerarFichero.
bool clsGeneradorFtoComun::booEscribirLinea(QIODevice& p_Fichero, const QString& p_strLinea,
                                            const QString& p_strNombre) {
    try {
        LineasTexto::escribir(p_Fichero, LineasTexto::ansi(p_strLinea));
        return true;
    } catch (const vb::Error& e) {
        ui::msgBox(e.description() + QStringLiteral("\r\n\r\n") + p_strNombre, ui::Icon::Information, ui::Buttons::OK,
                   QStringLiteral("Escribir Registro"));
        return false;
    }
}

bool clsGeneradorFtoComun::booEscribirLineas(QIODevice& p_Fichero, const QStringList& p_colLineas,
                                             const QString& p_strNombre) {
    // The line that failed has already shown its message, so the loop just stops and passes false
    // on.
    for (const QString& l : p_colLineas)
        if (!booEscribirLinea(p_Fichero, l, p_strNombre)) return false;
    return true;
}

bool clsGeneradorFtoComun::booIncorporarFichero(QIODevice& p_Fichero, const QString& p_strNombre,
                                                const QString& p_strFicheroDatos, qint32 p_lngNivel) {
    return ui::trapErrors(QStringLiteral("booIncorporarFichero"), false, [&] {
        // The indentation is turned into bytes because the data lines are copied as bytes too,
        // never decoded, so their characters arrive unchanged. At level 4, twelve blanks go before
        // every line.
        const QByteArray sangria = LineasTexto::ansi(strSangria(p_lngNivel));
        for (const QByteArray& l : LineasTexto::lineasFichero(p_strFicheroDatos)) {
            try {
                LineasTexto::escribir(p_Fichero, sangria + l);
            } catch (const vb::Error& e) {
                ui::msgBox(e.description() + QStringLiteral("\r\n\r\n") + p_strNombre, ui::Icon::Information,
                           ui::Buttons::OK, QStringLiteral("Escribir Registro"));
                return false;
            }
        }
        return true;
    });
}

// The lines of the envelope in order, each step only while none has failed.
bool clsGeneradorFtoComun::booEscribirEnvoltorio(QIODevice& f, const QString& nombre, const QString& datos) {
    auto linea = [&](const QString& l) { return booEscribirLinea(f, l, nombre); };
    // A section's lines are collected in full before the first is written, so a section with a
    // failing field leaves none of its lines in the file.
    auto seccion = [&](bool vacia, const QString& s, qint32 nivel) {
        QStringList lineas;
        const bool ok = vacia ? booGenerarSeccionVacia(s, lineas, nivel) : booGenerarSeccion(s, lineas, nivel);
        return ok && booEscribirLineas(f, lineas, nombre);
    };
    // The order of this chain is the layout of the envelope, and evaluation stops at the first
    // false. The levels give the nesting: E_CABECERA at 1, DECLAR at 2, D_CABECERA and D_DATOS at
    // 3, and the data lines at 4.
    return linea(QStringLiteral("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>")) &&
           linea(QStringLiteral("<ENVIO>")) && seccion(false, kECabecera, 1) &&
           seccion(true, QStringLiteral("E_PRIVADO"), 1) && linea(QString()) &&
           linea(strSangria(2) + QStringLiteral("<DECLAR NAME='1'>")) && seccion(false, kDCabecera, 3) &&
           seccion(true, QStringLiteral("D_PRIVADO"), 3) && linea(QString()) &&
           linea(strSangria(3) + QStringLiteral("<D_DATOS>")) && booIncorporarFichero(f, nombre, datos, 4) &&
           linea(QString()) && linea(strSangria(3) + QStringLiteral("</D_DATOS>")) && linea(QString()) &&
           linea(strSangria(2) + QStringLiteral("</DECLAR>")) && linea(QString()) && linea(QStringLiteral("</ENVIO>"));
}

bool clsGeneradorFtoComun::booGenerarFichero(const QString& p_strFicheroDatos) {
    return ui::trapErrors(QStringLiteral("booGenerarFichero"), false, [&] {
        // Written beside the data file and renamed over it only when whole:
        // deleting the data file first and copying after would lose both on a
        // failed copy.
        QSaveFile envoltorio(BFG_FIC::strRutaSistema(p_strFicheroDatos));
        // Opening creates a temporary file and leaves the target alone, which is why
        // booIncorporarFichero can still read the data from the same path.
        if (!envoltorio.open(QIODevice::WriteOnly)) throw ErrorFichero::desdeFichero(envoltorio);
        if (!booEscribirEnvoltorio(envoltorio, p_strFicheroDatos, p_strFicheroDatos)) {
            // Drops the temporary file, so the data file keeps its content after a failed step.
            envoltorio.cancelWriting();
            return false;
        }
        // Only here does the envelope take the data file's place. QSaveFile also reports earlier
        // write errors at this point, so the result has to be checked before returning true.
        if (!envoltorio.commit()) throw ErrorFichero::desdeFichero(envoltorio);
        return true;
    });
}

// ---------------------------------------------------------------------------
// Conversions

void clsGeneradorFtoComun::prepararConversor() {
    // The model is read only when the conversions are loaded, so CABECERA:MODELO has to be set
    // before the first conversion. While booAgregada() stays true, a later change of model has no
    // effect on them.
    if (!m_objConversor.booAgregada()) m_objConversor.AgregarConversiones(strModelo());
}

// Loads the conversions if needed and then leaves the lookup to m_objConversor, which receives the
// caller's output variables directly.
void clsGeneradorFtoComun::ConversionKorvana_Comun(qint32 p_lngNumParKorvana, qint32 p_lngNumSecKorvana,
                                                   qint32& p_lngNumParComun, qint32& p_lngNumSecComun,
                                                   QString& p_strTipoComun, QString& p_strValorErrorConversion) {
    prepararConversor();
    m_objConversor.ConversionKorvana_Comun(p_lngNumParKorvana, p_lngNumSecKorvana, p_lngNumParComun,
                                           p_lngNumSecComun, p_strTipoComun, p_strValorErrorConversion);
}

void clsGeneradorFtoComun::ConversionComun_Korvana(qint32 p_lngNumParComun, qint32 p_lngNumSecComun,
                                                   qint32& p_lngNumParKorvana, qint32& p_lngNumSecKorvana,
                                                   QString& p_strTipoKorvana) {
    prepararConversor();
    // The converter takes this extra argument, but its value is not passed on to the caller.
    bool generable = true;
    m_objConversor.ConversionComun_Korvana(p_lngNumParComun, p_lngNumSecComun, p_lngNumParKorvana,
                                           p_lngNumSecKorvana, p_strTipoKorvana, generable);
}
