// Fixed-format records from outside through the file processor: identified,
// split, checked, corrected, read field by field and written into, table rows
// included. A written value keeps the record's length; a refused one leaves
// the record as it was.
#include "fuzz/fuzzsupport.h"
#include "libs/files/clsProcesadorFicheros.h"
#include "libs/files/tests/tablaformatos.h"
#include "platform/win/codepage.h"

namespace {

// Built once and kept for the whole run, so the formats are not loaded again for each input. base
// is declared before p because members are constructed in that order, and p loads from base.db.
struct Procesador {
    tablaformatos::Base base;
    clsProcesadorFicheros p;
    Procesador() {
        base.entrada();
        if (!p.booFormatos_Cargar(base.db, QStringLiteral("MI_FORMATO_ENTRADA"))) fuzz::fallo("formats not loaded");
    }
};

const struct {
    const char* campo;
    const char* tabla;
} kCampos[] = {{"TIPO", ""}, {"NIF", ""}, {"IMPORTE", ""}, {"MARCA", ""},
               {"CASILLA", "LINEAS"}, {"VALOR", "LINEAS"}, {"PIE", ""}, {"NOPE", ""}};

// Tries the value on each listed field, taking a new copy of the record every time so that one
// write cannot affect the next. A refusal must leave the copy equal to the record, whatever its
// format.
void escribir(const clsProcesadorFicheros& p, const QString& registro, const QString& valor, qint16 fila) {
    for (const auto& c : kCampos) {
        QString copia = registro;
        const bool ok = p.booFTO_AsignarValor(copia, valor, QString::fromLatin1(c.campo), QString::fromLatin1(c.tabla),
                                              fila, QString(), false);
        if (!ok && copia != registro) fuzz::fallo("a refused value changed the record");
        const QString formato = p.strFormato(registro);
        // Length is checked only for a record that already has its format's full size, 21 for R01
        // or 15 for R02. Another format gives -1, which no size equals, so the check is skipped.
        const qsizetype longitud = formato == QLatin1String("R01") ? 21 : formato == QLatin1String("R02") ? 15 : -1;
        if (ok && registro.size() == longitud && copia.size() != registro.size())
            fuzz::fallo("a written value changed the record's length");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::iniciar();
    static Procesador* x = new Procesador();
    const clsProcesadorFicheros& p = x->p;
    if (size < 2) return 0;
    // Low byte first: bytes 2 and 1 give row 258, and 255 twice gives -1, so negative rows are
    // tried as well.
    const qint16 fila = qint16(data[0] | (data[1] << 8));
    const QString texto = win::fromAnsi(fuzz::bytes(data + 2, size - 2));
    // The last bar splits record from value, so the record may hold bars itself: "a|b|c" gives
    // "a|b" and "c". Without a bar the whole text is the record and the value is empty.
    const qsizetype corte = texto.lastIndexOf(QLatin1Char('|'));
    const QString registro = corte < 0 ? texto : texto.left(corte);
    const QString valor = corte < 0 ? QString() : texto.mid(corte + 1);

    vb::Collection datos, errores, modificaciones;
    QString formato;
    p.booFTO_COL(registro, datos);
    p.booFTO_MAP(registro, datos);
    p.booFTO_MAO(registro, datos, formato);
    p.booFTO_CamposValoresCOL(registro, datos);
    p.booFTO_Validar(registro, errores, fila & 1);
    for (const char* nombre : {"R01", "R02"}) {
        p.strCorregirErroresFormato(registro, QString::fromLatin1(nombre), modificaciones);
        QString f = QString::fromLatin1(nombre);
        p.booFTO_MAC(registro, datos, f);
    }
    for (const auto& c : kCampos) {
        p.strFTO_ExtraerCampo(registro, QString::fromLatin1(c.campo), QString::fromLatin1(c.tabla), fila);
        p.curFTO_ExtraerCampoDecimal(registro, QString::fromLatin1(c.campo), QString::fromLatin1(c.tabla), fila);
        p.lngFTO_ExtraerCampo(registro, QString::fromLatin1(c.campo), QString::fromLatin1(c.tabla), fila);
    }
    escribir(p, registro, valor, fila);
    // Takes the whole text, bars included, since the bar is the separator here. The remainder
    // keeps the sign of fila, so the number passed lies between -49 and 49.
    p.booFSP_COL(texto, datos, QStringLiteral("|"), qint16(fila % 50));
    return 0;
}
