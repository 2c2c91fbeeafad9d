/*
 * Turns one row of format definitions, keyed by column name, into a screen field format. booCargar
 * first reads the name and the generic kind; the kind then decides which further columns are read
 * or which fixed length applies. Each column goes through leer, which turns a failed read into a
 * false result, so one bad cell does not stop the load. The results are joined into one flag,
 * while an unknown kind or contradictory text options only bring up a message. Members are not
 * reset before loading, so a record should start out fresh.
 */
#include "libs/screens/clsFormato.h"

#include "common/FCC.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/conversion.h"

namespace {

const QString kCargar = QStringLiteral("Cargar");

// A yes/no column: "S" or "X" yes, "N" or nothing no; any other text as a
// Boolean would read ("TRUE", or a number other than 0), and no when it is none.
bool booSiNo(const QString& texto) {
    // A cell " x " becomes "X" and is a yes; "-1" passes both tests below, reaches CBool and is a
    // yes too; a word CBool cannot convert makes it throw and ends as a no.
    const QString t = texto.trimmed().toUpper();
    if (t == u"S" || t == u"X") return true;
    if (t == u"N" || t.isEmpty()) return false;
    try {
        return vb::CBool(QVariant(t));
    } catch (...) {
        return false;
    }
}

// Reads one column into the member through `asignar`; a column that cannot be
// read is reported and the reading goes on.
template <typename F>
bool leer(const vb::Collection& valores, const char* columna, F&& asignar) {
    // The false is what comes back when the body throws. A column that cannot be fetched never
    // reaches `asignar`, so its member keeps the value it had.
    return ui::trapErrors(kCargar, false, [&] {
        asignar(valores.Item(columna).toString());
        return true;
    });
}

qint32 lngNumeroColumna(const QString& texto) { return FCC::lngBAS_MEM_Long(texto, 20); }

void avisar(const QString& texto, const QString& titulo) {
    ui::msgBox(texto, ui::Icon::Information, ui::Buttons::OK, titulo);
}

}  // namespace

bool clsFormato::booCargar(const vb::CollectionPtr& p_Valores) {
    const vb::Collection& v = *p_Valores;
    bool bien = leer(v, "FORMATO", [&](const QString& t) { m_formato = t.trimmed().toUpper(); });
    // The read stands to the left of `&& bien` on purpose: the other way round, one failed column
    // would short-circuit the reading of the next ones.
    bien = leer(v, "FORMATO_GENERICO", [&](const QString& t) { m_formatoGenerico = t.trimmed().toUpper(); }) && bien;

    // Dates and times read no further column. A fresh record whose kind could not be read still
    // has an empty kind here and ends in the last branch, with a second message.
    if (m_formatoGenerico == u"FECHA") m_longitud = 10;
    else if (m_formatoGenerico == u"HORA") m_longitud = 8;
    else if (m_formatoGenerico == u"IMPORTE") bien = cargarImporte(v) && bien;
    else if (m_formatoGenerico == u"NUMERO") bien = cargarNumero(v) && bien;
    else if (m_formatoGenerico == u"CODIGO") bien = cargarCodigo(v) && bien;
    else if (m_formatoGenerico == u"TEXTO") bien = cargarTexto(v) && bien;
    else
        avisar(QStringLiteral("Formato Genérico desconocido: '") + m_formatoGenerico + QLatin1Char('\''),
               QStringLiteral("Cargar Formatos"));

    // A negative length, say -5 in the column, becomes 0 and so falls back to the property's own
    // length.
    if (m_longitud < 0) m_longitud = 0;
    return bien;
}

bool clsFormato::cargarImporte(const vb::Collection& v) {
    bool bien = leer(v, "SEPARADORES_MILES", [&](const QString& t) { m_separadoresMiles = booSiNo(t); });
    bien = leer(v, "SIGNO", [&](const QString& t) { m_signo = booSiNo(t); }) && bien;
    bien = leer(v, "PUNTO_COMA", [&](const QString& t) { m_puntoComa = booSiNo(t); }) && bien;
    // An empty or zero length becomes 21 for amounts, so 0 does not reach its usual meaning here.
    // The replacement is part of the read and is skipped when the column itself fails.
    bien = leer(v, "LONGITUD", [&](const QString& t) {
               m_longitud = lngNumeroColumna(t);
               if (m_longitud == 0) m_longitud = 21;
           }) && bien;
    // Amounts have two decimals whatever DECIMALES holds; that column is not read for this kind.
    m_decimales = 2;
    return leer(v, "MOSTRAR_CERO", [&](const QString& t) { m_mostrarCero = booSiNo(t); }) && bien;
}

// Unlike an amount, a number keeps a LONGITUD of 0 as it is and takes its decimals from the row.
bool clsFormato::cargarNumero(const vb::Collection& v) {
    bool bien = leer(v, "SIGNO", [&](const QString& t) { m_signo = booSiNo(t); });
    bien = leer(v, "SEPARADORES_MILES", [&](const QString& t) { m_separadoresMiles = booSiNo(t); }) && bien;
    bien = leer(v, "LONGITUD", [&](const QString& t) { m_longitud = lngNumeroColumna(t); }) && bien;
    bien = leer(v, "PUNTO_COMA", [&](const QString& t) { m_puntoComa = booSiNo(t); }) && bien;
    bien = leer(v, "MOSTRAR_CERO", [&](const QString& t) { m_mostrarCero = booSiNo(t); }) && bien;
    return leer(v, "DECIMALES", [&](const QString& t) { m_decimales = lngNumeroColumna(t); }) && bien;
}

bool clsFormato::cargarCodigo(const vb::Collection& v) {
    bool bien = leer(v, "CEROS_DERECHA", [&](const QString& t) { m_cerosDer = booSiNo(t); });
    bien = leer(v, "CEROS_IZQUIERDA", [&](const QString& t) { m_cerosIzq = booSiNo(t); }) && bien;
    bien = leer(v, "LONGITUD", [&](const QString& t) { m_longitud = lngNumeroColumna(t); }) && bien;
    bien = leer(v, "MOSTRAR_CERO", [&](const QString& t) { m_mostrarCero = booSiNo(t); }) && bien;
    return leer(v, "DECIMALES", [&](const QString& t) { m_decimales = lngNumeroColumna(t); }) && bien;
}

bool clsFormato::cargarTexto(const vb::Collection& v) {
    // LONGITUD is not read for texts, so the property's own length applies.
    m_longitud = 0;
    bool bien = leer(v, "MAYUSCULAS", [&](const QString& t) { m_mayusculas = booSiNo(t); });
    bien = leer(v, "CUALQUIER_CARACTER", [&](const QString& t) { m_cualquierCaracter = booSiNo(t); }) && bien;
    // The member starts as true, so in a fresh record an unreadable CUALQUIER_CARACTER leads into
    // this branch.
    if (m_cualquierCaracter) {
        // Any character and a list of characters contradict each other: the
        // list is left out and the row's author told.
        bool opciones = false;
        // These columns are read only to detect the conflict. With DIGITOS "S", `opciones` turns
        // true and the message appears, but m_digitos stays as it was.
        for (const char* c : {"ALFABETICOS", "DIGITOS", "ESPACIOS"})
            bien = leer(v, c, [&](const QString& t) { opciones = opciones || booSiNo(t); }) && bien;
        bien = leer(v, "OTROS_CARACTERES", [&](const QString& t) { opciones = opciones || !t.trimmed().isEmpty(); }) &&
               bien;
        if (opciones)
            avisar(QStringLiteral("Error al cargar el formato de pantalla '") + m_formato + QStringLiteral("'\r\n") +
                       QStringLiteral("En un campo del tipo '") + m_formatoGenerico +
                       QStringLiteral("' si ha marcado la opción 'Cualquier Caracter', no puede utilizar ninguna de "
                                      "las siguientes opciones: 'Alfabetico', 'Digitos', 'Espacios', 'Otros "
                                      "Caracteres'."),
                   QStringLiteral("Cargar Formato"));
    } else {
        bien = leer(v, "ALFABETICOS", [&](const QString& t) { m_alfabeticos = booSiNo(t); }) && bien;
        bien = leer(v, "DIGITOS", [&](const QString& t) { m_digitos = booSiNo(t); }) && bien;
        bien = leer(v, "ESPACIOS", [&](const QString& t) { m_espacios = booSiNo(t); }) && bien;
        bien = leer(v, "OTROS_CARACTERES", [&](const QString& t) { m_otrosCaracteres = t.trimmed(); }) && bien;
    }
    // Read in both cases and, unlike OTROS_CARACTERES, not trimmed, so blanks at either end remain
    // part of the forbidden characters.
    return leer(v, "PROHIBIDOS", [&](const QString& t) { m_prohibidos = t; }) && bien;
}
