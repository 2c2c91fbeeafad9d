/*
 * Turns the lines of a print job into a document in memory and gives it back in two forms: the
 * same lines as a file, and the list of pictures its pages need. Each accepted line goes both into
 * the verbatim store and, by its type, into the header properties, a new page or the newest page's
 * fields. Order therefore matters: a CAM line belongs to the last PAG line before it, and the
 * draft variables are read as each PAG line arrives. Later changes to the parsed collections do
 * not reach the stored lines.
 */
#include "libs/print/documents/clsDocVOV.h"

#include "common/BFG_FIC.h"
#include "libs/print/core/B_FUN_IMAGEN.h"
#include "libs/print/core/RegistroMotor.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/error.h"
#include "platform/win/codepage.h"

#include <QFile>

namespace {

const QString kBorradorCas = QStringLiteral("Copia no válida para presentación en papel");
const QString kBorradorEus = QStringLiteral("Paperan Aurkezteko Kopia Baliogaea");

}  // namespace

clsDocVOV::clsDocVOV()
    : m_paginas(vb::Collection::create()), m_variables(vb::Collection::create()),
      m_registrosRIM(vb::Collection::create()) {}

clsDocVOV::~clsDocVOV() {
    m_propiedades.reset();
    m_paginas.reset();
    m_registrosRIM.reset();
    m_variables.reset();
}

// False means either a line that cannot be split into type and rest, which leaves the document
// untouched, or an error trapped while the record was being placed.
bool clsDocVOV::booAgregarRegistroImpresion(const QString& p_strRegistro) {
    QString tipo, resto;
    if (!B_FUN_IMAGEN::booDescomponerRegistroImpresion(p_strRegistro, tipo, resto)) return false;
    return ui::trapErrors(QStringLiteral("booAgregarRegistroImpresion"), false, [&] {
        // Stored before the type is looked at, so that a CAM line with no page to go to, or a type
        // not handled below, is still counted and written out again.
        m_registrosRIM->Add(p_strRegistro);
        if (tipo == QLatin1String("DOC")) {
            if (const auto propiedades = B_FUN_IMAGEN::colObtenerValoresRegistro(resto)) m_propiedades = propiedades;
        } else if (tipo == QLatin1String("PAG")) {
            const auto pagina = B_FUN_IMAGEN::colNuevaPagina();
            pagina->Remove(QStringLiteral("PROPIEDADES"));
            if (const auto propiedades = B_FUN_IMAGEN::colObtenerValoresRegistro(resto)) {
                const QString wmf = B_FUN_IMAGEN::strPropiedadObjeto(propiedades, QStringLiteral("PREIMPRESO_WMF"));
                // With three arguments strPropiedadObjeto writes, with two it reads. Only the
                // parsed page is reduced to the file name; the stored line keeps the value it came
                // with.
                B_FUN_IMAGEN::strPropiedadObjeto(propiedades, QStringLiteral("PREIMPRESO_WMF"),
                                                 BFG_FIC::strExtraerNombreFichero(wmf));
                pagina->Add(propiedades, QStringLiteral("PROPIEDADES"));
                if (strVariableInternet(QStringLiteral("BORRADOR")) == QLatin1String("S")) {
                    const auto campos = pagina->collection(QStringLiteral("CAMPOS"));
                    AgregarCampo(campos, QStringLiteral("TXT"), 10, 10, strTextoBorrador());
                    AgregarCampo(campos, QStringLiteral("MBO"), 3000, 14400, strTextoBorrador());
                }
            }
            m_paginas->Add(pagina);
        } else if (tipo == QLatin1String("CAM")) {
            // Items count from 1, so with three pages Item(3) is the page being filled.
            if (m_paginas->Count() > 0)
                if (const auto campo = B_FUN_IMAGEN::colObtenerValoresRegistro(resto))
                    vb::toCollection(m_paginas->Item(m_paginas->Count()))
                        ->collection(QStringLiteral("CAMPOS"))
                        ->Add(campo);
        }
        return true;
    });
}

// Starts from a new CAM record and overwrites four of its properties, the positions as decimal
// text. Errors are trapped here, so a draft text that fails does not keep its page from being
// added.
void clsDocVOV::AgregarCampo(const vb::CollectionPtr& campos, const QString& tipo, qint32 px, qint32 py,
                             const QString& valor) {
    ui::trapErrorsVoid(QStringLiteral("AgregarCampo"), [&] {
        const auto campo = B_FUN_IMAGEN::colNuevoRegistroCAM();
        B_FUN_IMAGEN::strPropiedadObjeto(campo, QStringLiteral("TIPO"), tipo);
        B_FUN_IMAGEN::strPropiedadObjeto(campo, QStringLiteral("PX"), QString::number(px));
        B_FUN_IMAGEN::strPropiedadObjeto(campo, QStringLiteral("PY"), QString::number(py));
        B_FUN_IMAGEN::strPropiedadObjeto(campo, QStringLiteral("VALOR"), valor);
        campos->Add(campo);
    });
}

// True only for an element that is itself a collection; a missing key or a lookup that raises
// counts as absent.
bool clsDocVOV::booExisteElemento(const vb::CollectionPtr& coleccion, const QString& clave) {
    try {
        const auto item = coleccion->find(clave.trimmed().toUpper());
        return item && vb::toCollection(*item) != nullptr;
    } catch (...) {
        return false;
    }
}

// Empty unless the document is a draft; language "E" selects the Basque text, and any other value,
// even an empty one, the Spanish text.
QString clsDocVOV::strTextoBorrador() const {
    if (strVariableInternet(QStringLiteral("BORRADOR")).trimmed().toUpper() != QLatin1String("S")) return QString();
    return strVariableInternet(QStringLiteral("IDIOMA")) == QLatin1String("E") ? kBorradorEus : kBorradorCas;
}

// The name is trimmed and upper-cased to match the keys. A missing variable, or one whose VALOR
// cannot be read, gives an empty string, except that VERSION then reads as "V0100".
QString clsDocVOV::strVariableInternet(const QString& p_strNombre) const {
    const QString nombre = p_strNombre.trimmed().toUpper();
    QString valor;
    try {
        if (m_variables)
            if (const auto item = m_variables->find(nombre))
                valor = vb::toCollection(*item)->Item(QStringLiteral("VALOR")).toString();
    } catch (...) {
        valor.clear();
    }
    if (nombre == QLatin1String("VERSION") && valor.isEmpty()) return QStringLiteral("V0100");
    return valor;
}

QString clsDocVOV::strCodigoDocumento() const {
    try {
        return B_FUN_IMAGEN::strPropiedadObjeto(m_propiedades, QStringLiteral("CODIGO_APLICACION")).trimmed().toUpper();
    } catch (...) {
        return QString();
    }
}

QString clsDocVOV::strVersionDocumento() const {
    try {
        return B_FUN_IMAGEN::strPropiedadObjeto(m_propiedades, QStringLiteral("VERSION_APLICACION")).trimmed().toUpper();
    } catch (...) {
        return QString();
    }
}

bool clsDocVOV::booGenerarFicheroRIM(QString& p_strFichero, vb::CollectionPtr& p_colInforme) const {
    const QString paso = QStringLiteral("booGenerarFicheroRIM");
    auto anotar = [&](const QString& texto) {
        if (m_registro) m_registro->AgregarErrorLog(texto, paso, p_colInforme, true);
    };
    bool fallo = false;
    try {
        // The new name reaches the caller before the file is opened, so it can be deleted even
        // when opening or writing fails.
        if (p_strFichero.isEmpty()) p_strFichero = BFG_FIC::strNombreFicheroTemporal(QStringLiteral("VOV"));
        QFile f(p_strFichero);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw vb::Error(75, f.errorString());
        for (const QVariant& linea : *m_registrosRIM) {
            // The file is not opened in text mode, so CR LF goes out untranslated and is part of
            // the count: a 10-character line must write 12 bytes.
            const QByteArray bytes = win::toAnsi(linea.toString()) + "\r\n";
            if (f.write(bytes) != bytes.size()) throw vb::Error(57, f.errorString());
        }
        f.close();
    } catch (const vb::Error& e) {
        anotar(e.description());
        fallo = true;
    }
    return !fallo;
}

vb::CollectionPtr clsDocVOV::colPreimpresosWMF(const QString& p_strBiblioteca) const {
    auto lista = vb::Collection::create();
    bool fallo = false;
    // The loop goes on after a failure so that the user hears of each page without a picture; a
    // single failure still makes the result nullptr.
    for (const QVariant& item : *m_paginas) {
        const bool correcta = ui::trapErrors(QStringLiteral("colPreimpresosWMF"), false, [&] {
            const auto propiedades = vb::toCollection(item)->collection(QStringLiteral("PROPIEDADES"));
            const QString codigo =
                B_FUN_IMAGEN::strPropiedadObjeto(propiedades, QStringLiteral("COD_PAGINA")).trimmed().toUpper();
            // Pages with the same code share one entry: codes A, B, A give two entries. A code
            // whose picture was not found is not in the list, so the next page with it is searched
            // again.
            if (booExisteElemento(lista, codigo)) return true;
            QString ruta;
            auto pagina = vb::Collection::create();
            pagina->Add(propiedades, QStringLiteral("PROPIEDADES"));
            if (!B_FUN_IMAGEN::booObtenerPreimpreso(m_propiedades, pagina, p_strBiblioteca, ruta, true)) {
                ui::msgBox(QStringLiteral("No se pudo recuperar el preimpreso de la página '") + codigo +
                               QStringLiteral("'."),
                           ui::Icon::Information);
                return false;
            }
            auto entrada = vb::Collection::create();
            entrada->Add(ruta, QStringLiteral("FICHERO"));
            entrada->Add(codigo, QStringLiteral("CODIGO"));
            lista->Add(entrada, codigo);
            return true;
        });
        fallo = fallo || !correcta;
    }
    return fallo ? nullptr : lista;
}
