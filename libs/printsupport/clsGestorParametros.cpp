/*
 * Loads parameter definitions from a database table, then gives each one a value from the
 * parameters file or from its default, and serves the values by name or sequence number. The order
 * of calls matters: booCargarConfiguracion first, then any change of defaults, then
 * booCargar_FicParametros, and booValidarParametros last. Definitions and values are two
 * collections tied by the NOMBRE column. The file content is kept after a load so that the flags,
 * which have no definition, can be read from it later.
 */
#include "libs/printsupport/clsGestorParametros.h"

#include "common/BFG_BAS.h"
#include "common/FuncionesBasicas.h"
#include "libs/printsupport/frmCargarParametros.h"
#include "platform/print/printers.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/conversion.h"
#include "platform/vb/strings.h"
#include "platform/win/profile.h"
#include "platform/win/profilefile.h"

namespace {

const QString kTituloEstablecer = QStringLiteral("Establecer valor Parámetro");
const QString kTituloParametro = QStringLiteral("strParametro");
const QString kSeccionParametros = QStringLiteral("Parametros");

QString campo(const vb::CollectionPtr& fila, const char* nombre) { return fila->Item(nombre).toString(); }

QString normal(const QString& texto) { return vb::UCase(vb::Trim(texto)); }

// Makes a null text an empty one. In the Windows profile call a null section or key asks for a
// list of names instead of a value.
QString noNulo(const QString& texto) { return texto.isNull() ? QStringLiteral("") : texto; }

// A value of the file read once, as FuncionesBasicas::INI_strLeerString reads
// it from the file's name.
QString leer(const win::ProfileFile& fichero, const QString& seccion, const QString& clave, const QString& defecto) {
    return win::getPrivateProfileString(noNulo(seccion), noNulo(clave), noNulo(defecto), 255, fichero);
}

QString lugar(const vb::CollectionPtr& def) {
    return QStringLiteral("en la entrada '") + campo(def, "ENTRADA_INI") + QStringLiteral("' de la sección '") +
           campo(def, "SECCION_INI") + QStringLiteral("'");
}

// The reason a definition's value is refused, or empty when it passes.
QString strFallo(const vb::CollectionPtr& def, const QString& valor) {
    const QString prefijo = QStringLiteral("Error en Fichero de Parámetros. ");
    // Just an exact "S" makes a parameter mandatory, while the type is compared trimmed and in
    // upper case.
    const bool obligatorio = campo(def, "OBLIGATORIO") == QLatin1String("S");
    const QString tipo = normal(campo(def, "TIPO_DATO"));
    // An optional number may be empty. A mandatory one that is empty passes the first test and is
    // refused by the second, because Val gives 0; "12abc" already stops at the first, although Val
    // would read 12 from it. A type other than NUM or TXT is accepted unchecked.
    if (tipo == QLatin1String("NUM")) {
        if (!valor.isEmpty() && !vb::IsNumeric(valor))
            return prefijo + QStringLiteral("No hay un dato numérico ") + lugar(def);
        // The value's leading number, read with "." as the only decimal point, so
        // that a regional fraction such as "0,5" reads as 0 and is refused.
        if (obligatorio && !(vb::Val(valor) > 0))
            return prefijo + QStringLiteral("Se espera un valor numérico mayor que 0 ") + lugar(def);
    } else if (tipo == QLatin1String("TXT")) {
        if (obligatorio && valor.isEmpty()) return prefijo + QStringLiteral("Se espera un valor ") + lugar(def);
    }
    return QString();
}

}  // namespace

clsGestorParametros::clsGestorParametros()
    : m_definiciones(vb::Collection::create()), m_valores(vb::Collection::create()) {}

void clsGestorParametros::strFicheroINI(const QString& p_strFichero) { m_strFicheroINI = p_strFichero; }

QString clsGestorParametros::strFicheroINI() const { return m_strFicheroINI; }

void clsGestorParametros::cambiarDefecto(const QString& p_strValor, const QString& p_strNomClave) {
    // The definition must already be loaded, as it is looked up by name and altered in place.
    // Loading the table again brings back the default stored there.
    ui::trapErrorsVoid(kTituloEstablecer, [&] {
        m_definiciones->collection(p_strNomClave)->Replace(QStringLiteral("VALOR_DEFECTO"), p_strValor);
    });
}

void clsGestorParametros::FicheroDatosDefecto(const QString& p_strValor, const QString& p_strNomClave) {
    cambiarDefecto(p_strValor, p_strNomClave);
}

void clsGestorParametros::FicheroLOGDefecto(const QString& p_strValor, const QString& p_strNomClave) {
    cambiarDefecto(p_strValor, p_strNomClave);
}

qint32 clsGestorParametros::lngParametro(const QString& p_strNombre) const {
    // The text is fetched under strParametro's own trap and converted under a second one, so 0 can
    // mean a stored zero or a value that could not be converted.
    const QString valor = strParametro(p_strNombre);
    return ui::trapErrors(QStringLiteral("lngParametro"), qint32(0), [&] { return vb::CLng(QVariant(valor)); });
}

void clsGestorParametros::strParametro(const QString& p_strNombre, const QString& p_strValor) {
    // Remove has a trap of its own so that its failure, as for a name not stored yet, does not
    // prevent the Add. Without the removal an existing key would make the Add fail.
    ui::trapErrorsVoid(kTituloEstablecer, [&] { m_valores->Remove(p_strNombre); });
    ui::trapErrorsVoid(kTituloEstablecer, [&] { m_valores->Add(p_strValor, p_strNombre); });
}

QString clsGestorParametros::strParametro(const QString& p_strNombre) const {
    // VOV is answered from the file and not from the stored values, since booCargarConfiguracion
    // keeps that name out of the definitions.
    if (normal(p_strNombre) == QLatin1String("VOV")) return BooVov() ? QStringLiteral("S") : QStringLiteral("N");
    return ui::trapErrors(kTituloParametro, QString(), [&] { return m_valores->Item(p_strNombre).toString(); });
}

bool clsGestorParametros::booBandera(const QString& p_strClave) const {
    if (normal(strFicheroParametros).isEmpty())
        ui::msgBox(QStringLiteral("No se puede recupera Vov antes de cargar el fichero de parámetros"));
    try {
        // The file the values were loaded from is not read again.
        if (m_fichero && strFicheroParametros == m_strFicheroLeido)
            return normal(leer(*m_fichero, kSeccionParametros, p_strClave, QStringLiteral("N"))) == QLatin1String("S");
        // Reached when nothing has been loaded, or when the public strFicheroParametros was
        // changed after the load; the file it names now is then read.
        return normal(FuncionesBasicas::INI_strLeerString(strFicheroParametros, kSeccionParametros, p_strClave,
                                                          QStringLiteral("N"))) == QLatin1String("S");
    } catch (...) {
        // A flag that cannot be read counts as not set.
        return false;
    }
}

bool clsGestorParametros::BooVov() const { return booBandera(QStringLiteral("VOV")); }

bool clsGestorParametros::BooAbrirPDF() const { return booBandera(QStringLiteral("AbrirPDF")); }

QString clsGestorParametros::strParametroCont(qint16 p_intContador) const {
    return ui::trapErrors(kTituloParametro, QString(), [&] {
        for (const QVariant& item : *m_definiciones) {
            const auto def = item.value<vb::CollectionPtr>();
            // The column is compared as a number, so a SECUENCIA of "07" answers to 7. The first
            // match in order wins, and no match gives an empty text.
            if (vb::Val(campo(def, "SECUENCIA")) == p_intContador) return m_valores->Item(campo(def, "NOMBRE")).toString();
        }
        return QString();
    });
}

bool clsGestorParametros::booCargarConfiguracion(const std::shared_ptr<dao::Database>& p_Dtb,
                                                 const QString& p_strTabla) {
    // Emptied before the query, so a failure leaves no definitions. Values from an earlier load
    // stay until booCargar_FicParametros replaces them.
    m_definiciones = vb::Collection::create();
    const auto filas = BFG_BAS::colConsultaDAO(
        p_Dtb, QStringLiteral("SELECT * FROM [") + p_strTabla + QStringLiteral("] ORDER BY [SECUENCIA]"));
    if (!filas) {
        ui::msgBox(QStringLiteral("Error al cargar la lista de parámetros."));
        return false;
    }
    bool todas = true;
    for (const QVariant& item : *filas) {
        const auto fila = item.value<vb::CollectionPtr>();
        const QString nombre = fila->Item("NOMBRE").toString();
        if (normal(nombre) == QLatin1String("VOV")) {
            ui::msgBox(QStringLiteral("No se puede utilizar VOV como parametro"));
            todas = false;
            continue;
        }
        // A repeated name makes the Add fail; the trap turns that into False for the whole load,
        // but the remaining rows are still added.
        todas &= ui::trapErrors(QStringLiteral("Cargar Configuración"), false, [&] {
            m_definiciones->Add(fila, nombre);
            return true;
        });
    }
    return todas;
}

bool clsGestorParametros::booFicheroDeVentana(bool p_booValDef, bool& p_booAceptado, QString& p_strFichero) {
    frmCargarParametros ventana;
    ventana.booValdef = p_booValDef;
    ventana.colPlantillaForm = m_definiciones;
    // This return comes before the outputs are touched, so the load fails with p_booAceptado still
    // True, as the caller set it.
    if (!ventana.booCrearControles()) return false;
    ui::execDialog(ventana);
    p_booAceptado = ventana.booAceptar;
    p_strFichero = ventana.strFicheroINI;
    // A cancelled window also ends in True here: the caller learns of it from p_booAceptado, and
    // whether values are then loaded depends on the file name handed back.
    if (ventana.booAceptar && ventana.booNoGuardado) {
        strFicheroNoGuardado = ventana.strFicheroINI;
        return false;
    }
    return true;
}

bool clsGestorParametros::booCargar_FicParametros(const QString& p_strFichero, bool& p_booAceptado,
                                                  bool p_booValDef) {
    p_booAceptado = true;
    strFicheroNoGuardado.clear();
    // The old values go first, so a return before the file is read leaves none.
    // strFicheroParametros and the held file content are not reset by such a return, and the flags
    // go on answering from the earlier file.
    m_valores = vb::Collection::create();
    QString fichero = p_strFichero;
    if (fichero.isEmpty() && !booFicheroDeVentana(p_booValDef, p_booAceptado, fichero)) return false;
    if (fichero.isEmpty()) return false;
    strFicheroParametros = fichero;
    // Read once for every value (and the flags after).
    m_fichero = std::make_shared<const win::ProfileFile>(win::ProfileFile::load(fichero));
    // Must change together with m_fichero: booBandera uses the held content just while this name
    // equals strFicheroParametros.
    m_strFicheroLeido = fichero;

    bool correcto = true;
    for (const QVariant& item : *m_definiciones) {
        correcto &= ui::trapErrors(QStringLiteral("Cargar Parámetros"), false, [&] {
            const auto def = item.value<vb::CollectionPtr>();
            QString defecto = campo(def, "VALOR_DEFECTO");
            // The marker is resolved in a local copy at each load, so the definition keeps it and
            // a later change of the default printer is picked up.
            if (normal(defecto) == QLatin1String("$(PRINTER)")) defecto = print::printers::defaultName();
            QString valor = leer(*m_fichero, campo(def, "SECCION_INI"), campo(def, "ENTRADA_INI"), defecto);
            // An entry that is present but blank reads as empty and takes the default too, so the
            // file cannot blank a parameter that has one.
            if (valor.isEmpty()) valor = defecto;
            m_valores->Add(valor, campo(def, "NOMBRE"));
            return true;
        });
    }
    return correcto;
}

bool clsGestorParametros::booValidarParametros(QString& p_strError) const {
    p_strError.clear();
    for (const QVariant& item : *m_definiciones) {
        try {
            const auto def = item.value<vb::CollectionPtr>();
            // Checks the values stored by the last load in definition order and stops at the first
            // refusal, so p_strError carries one reason at most.
            const QString fallo = strFallo(def, m_valores->Item(campo(def, "NOMBRE")).toString());
            if (!fallo.isEmpty()) {
                p_strError = fallo;
                return false;
            }
        } catch (...) {
            // A step that cannot be taken is passed over; the next definition is checked.
        }
    }
    return true;
}
