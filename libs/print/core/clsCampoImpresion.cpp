/*
 * Loads a print field from a definition row and prints its value. booAsignarPropiedades sets the
 * position, length, alignment and type that the Imprimir methods rely on, so it has to run first.
 * Usually the value is taken from the data collection under the field's counter, fitted to the
 * length by strAjustarValorImpresion and placed according to its row or list element. The printing
 * methods end in ImprimirValorCampo, which chooses print file or printer by the processor's mode.
 * ImprimirAnexo differs in that it reloads the field from the data item before printing.
 */
#include "libs/print/core/clsCampoImpresion.h"

#include "libs/print/core/B_PRINTER.h"
#include "libs/print/core/ClsProcesadorImpresion.h"
#include "libs/print/core/F_PROCESADOR_DOC.h"
#include "libs/print/core/clsListaImpresion.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/conversion.h"
#include "platform/vb/error.h"

#include <cmath>

namespace {

const QString kTitulo = QStringLiteral("Asignar Propiedades");

QString texto(const vb::CollectionPtr& fila, const char* columna) {
    return fila->Item(columna).toString();
}

// Val reads the number at the start of the text and gives 0 when there is none, so "12 mm" counts
// as 12 and a blank column as 0.
qint32 numero(const vb::CollectionPtr& fila, const char* columna) { return vb::CLng(vb::Val(texto(fila, columna))); }

QString codigo(const vb::CollectionPtr& fila, const char* columna) { return texto(fila, columna).trimmed().toUpper(); }

// The length as the alignment takes it: a 16-bit number.
qint16 longitud16(qint32 longitud) {
    // The order of the tests decides the error: what does not fit in 16 bits, such as 40000 or
    // -40000, is an overflow (6), while a small negative such as -1 is an invalid argument (5).
    if (longitud < -32768 || longitud > 32767) throw vb::Error::standard(6);
    if (longitud < 0) throw vb::Error::standard(5);
    return qint16(longitud);
}

QString blancos(qsizetype n) { return QString(n, u' '); }

// Maps one-letter codes and full names to the four types. An unknown code answers TXT with valido
// false, so the caller can report it and still have a usable type.
QString tipoDeCodigo(const QString& codigo, bool& valido) {
    valido = true;
    if (codigo == QLatin1String("T")) return QStringLiteral("TXT");
    if (codigo == QLatin1String("N") || codigo == QLatin1String("%") || codigo == QLatin1String("Q"))
        return QStringLiteral("NUM");
    if (codigo == QLatin1String("I") || codigo == QLatin1String("$")) return QStringLiteral("IMP");
    if (codigo == QLatin1String("B")) return QStringLiteral("BMP");
    if (codigo == QLatin1String("TXT") || codigo == QLatin1String("BMP") || codigo == QLatin1String("NUM") ||
        codigo == QLatin1String("IMP"))
        return codigo;
    valido = false;
    return QStringLiteral("TXT");
}

// "($" digits "$" anything "$)": a variable that the object manager wrote for an XML value.
bool esVariable(const QString& valor) {
    // Seven characters is the shortest form, "($1$x$)".
    if (valor.size() < 7 || !valor.startsWith(QLatin1String("($")) || !valor.endsWith(QLatin1String("$)")))
        return false;
    bool finNumero = false;
    bool digito = false;
    // Stops short of the closing "$)", so the "$" that ends the number must be another one.
    // "($12$NOMBRE$)" passes; "($12345$)" fails for want of that inner "$", and "($$abc$)" for
    // want of a digit.
    for (qsizetype i = 2; i < valor.size() - 2; ++i) {
        const QChar c = valor.at(i);
        if (c == u'$') {
            finNumero = true;
            break;
        }
        if (c.isDigit()) {
            digito = true;
        } else {
            return false;
        }
    }
    return finNumero && digito;
}

}  // namespace

QString clsCampoImpresion::strPropiedadesGrid() const {
    return QStringList{strDescripcion, QString::number(lngPx), QString::number(lngPy), QString::number(lngContador),
                       booVital() ? QStringLiteral("S") : QStringLiteral("N")}
        .join(u'\t');
}

// Each property is read in a step of its own, so a column that fails leaves its field as it was
// and the others are still loaded. Such failures are reported and make the result False, unless
// booSinMensajes is set, when they are ignored and the result can still be True.
bool clsCampoImpresion::booAsignarPropiedades(const vb::CollectionPtr& fila, bool booSinMensajes,
                                              const QString& pagina) {
    if (!fila) return false;
    bool fallo = false;
    const auto paso = [&](auto&& cuerpo) {
        try {
            cuerpo();
        } catch (...) {
            if (booSinMensajes) return;
            ui::reportCurrentException(kTitulo);
            fallo = true;
        }
    };
    paso([&] { lngPx = numero(fila, "PX"); });
    paso([&] { lngPy = numero(fila, "PY"); });
    paso([&] { lngLongitud = numero(fila, "NUM"); });
    paso([&] { lngContador = numero(fila, "CONTADORPARTIDA"); });
    paso([&] { strTag = codigo(fila, "TAG"); });
    paso([&] { strVital = codigo(fila, "VITAL"); });
    paso([&] { lngPartida_Numero = numero(fila, "PARTIDA_NUMERO"); });
    paso([&] { strPartida_Tipo = codigo(fila, "PARTIDA_TIPO"); });
    paso([&] {
        const QString a = codigo(fila, "ALINEACION");
        // Anything but D (right) or C (centre) becomes I (left), so later code can compare
        // strAlineacion without trimming or changing case.
        strAlineacion = (a == QLatin1String("D") || a == QLatin1String("C")) ? a : QStringLiteral("I");
    });
    paso([&] {
        const QString t = codigo(fila, "TABLA");
        booTabla = t == QLatin1String("S") || t == QLatin1String("X");
    });
    paso([&] {
        const QString c = codigo(fila, "TIPO");
        bool valido = true;
        strTipo = tipoDeCodigo(c, valido);
        // A wrong type is shown and counted as a failure whatever booSinMensajes says; the field
        // is left as TXT.
        if (valido) return;
        ui::msgBox(QStringLiteral("Error en el campo TIPO de la tabla de Definición de impresos: Valor incorrecto '") +
                   c + QStringLiteral("'."));
        fallo = true;
    });
    // These do not come from the row, so they are emptied in case the object held another field
    // before.
    strObjeto.clear();
    strPropiedad.clear();
    strDescripcion.clear();
    paso([&] { strLST_ID = codigo(fila, "LST_ID"); });
    paso([&] { strLST_Tipo = codigo(fila, "LST_TIPO"); });
    paso([&] { strLST_FtoComun = codigo(fila, "LST_FTO_COMUN"); });
    // An empty page keeps the earlier one; ImprimirAnexo counts on this.
    if (!pagina.isEmpty()) strPagina = pagina;
    return !fallo;
}

// The key of the field's value in the data collection: counter 15 looks for "K_15".
QString clsCampoImpresion::textoContador() const { return QStringLiteral("K_") + QString::number(lngContador); }

// A data collection that is nothing raises 91 and is caught just below like the other VB errors:
// the user sees the message with the counter, and the empty answer makes ImprimirValorCampo print
// nothing.
QString clsCampoImpresion::strValor(const vb::CollectionPtr& p_Datos, ClsProcesadorImpresion* p_objPi) {
    try {
        if (!p_Datos) throw vb::Error::standard(91);
        return strAjustarValorImpresion(p_Datos->Item(textoContador()).toString(), p_objPi);
    } catch (const vb::Error& e) {
        ui::msgBox(e.description() + QStringLiteral(" Contador '") + QString::number(lngContador) + u'\'',
                   ui::Icon::Information, ui::Buttons::OK, QStringLiteral("Valor Campo"));
        return QString();
    }
}

QString clsCampoImpresion::strAjustarValorImpresion(const QString& valor, ClsProcesadorImpresion* p_objPi) const {
    // A BMP value is not text to be padded or cut, so the length does not apply to it.
    if (strTipo == QLatin1String("BMP")) return valor;
    // Tested before the alignment, because cutting a variable to the field's length could remove
    // its closing "$)".
    if (esVariable(valor)) return valor.trimmed().toUpper();
    return ui::trapErrors(QStringLiteral("strAjustarValorImpresion"), valor, [&] {
        const qint16 n = longitud16(lngLongitud);
        // While the XML file is being generated a value longer than the field is passed on whole;
        // shorter ones are still padded. With length 10, a value of 12 characters keeps all 12.
        if (p_objPi && p_objPi->booModoGeneracionFicXML() && valor.size() > n) return valor;
        if (strAlineacion == QLatin1String("D")) return strAlinearDerecha(valor, n);
        if (strAlineacion == QLatin1String("C")) return strAlinearCentro(valor, n);
        return strAlinearIzquierda(valor, n);
    });
}

// Shows the counter filled with X to the field's length, so a test print tells which field is
// where and how wide. Counter 123 gives "123XXX" for length 6, "123" for 3 and "XX" for 2, where a
// cut number would mislead; a negative length gives an empty text.
QString clsCampoImpresion::StrDatoPrueba() const {
    return ui::trapErrors(QStringLiteral("Valor Prueba"), QString(), [&] {
        const QString c = QString::number(lngContador);
        if (lngLongitud == c.size()) return c;
        if (lngLongitud < c.size()) return QString(std::max(0, lngLongitud), u'X');
        return c + QString(lngLongitud - c.size(), u'X');
    });
}

// A blank value prints nothing, and that includes an empty value that the alignment padded with
// blanks. Exceptions are dropped here, so a field that fails does not stop the ones printed after
// it.
void clsCampoImpresion::ImprimirValorCampo(ClsProcesadorImpresion& p_objPi, const QString& valor, qint32 x, qint32 y,
                                           qint32 elemento, qint32 numBarra) const {
    try {
        if (valor.trimmed().isEmpty()) return;
        if (p_objPi.lngModoDOC() == ClsProcesadorImpresion::ModoFichero) {
            // In file mode without a document processor nothing is printed.
            if (F_PROCESADOR_DOC* doc = p_objPi.objProcesadorDOC())
                doc->booImprimirValor(x, y, valor, strTipo, QString::number(lngContador), elemento, false,
                                      lngPartida_Numero, strPartida_Tipo,
                                      booTabla ? QStringLiteral("S") : QString(), strLST_ID, strLST_Tipo,
                                      strLST_FtoComun, false, numBarra, strTag);
        } else if (p_objPi.lngModoDOC() == ClsProcesadorImpresion::ModoImpresora) {
            // The printer is given only place, type and value; the box, list, tag and bar data go
            // to the document processor alone.
            B_PRINTER::Impresora_ImprimirValor(p_objPi, x, y, strTipo, valor, nullptr);
        }
    } catch (...) {
    }
}

void clsCampoImpresion::ImprimirCampoPrueba(ClsProcesadorImpresion& p_objPi) {
    ImprimirValorCampo(p_objPi, StrDatoPrueba(), lngPx, lngPy, 0, 0);
}

void clsCampoImpresion::ImprimirCampo(ClsProcesadorImpresion& p_objPi, const vb::CollectionPtr& p_Datos,
                                      qint32 p_lngNumBarra) {
    ImprimirValorCampo(p_objPi, strValor(p_Datos, &p_objPi), lngPx, lngPy, 0, p_lngNumBarra);
}

// Rows count from 1, so row 1 falls on the field's own position. With lngPy 1000 and a step of
// 200, row 3 is printed at 1000 + 2 * 200 = 1400. The step stays stored in the field after the
// call.
void clsCampoImpresion::ImprimirCampoListado(ClsProcesadorImpresion& p_objPi, const vb::CollectionPtr& p_Datos,
                                             qint32 p_lngFila, qint32 p_lngNumBarra, qint32 p_lngSalto) {
    lngSalto = p_lngSalto;
    ImprimirValorCampo(p_objPi, strValor(p_Datos, &p_objPi), lngPx, lngPy + (p_lngFila - 1) * lngSalto, p_lngFila,
                       p_lngNumBarra);
}

void clsCampoImpresion::ImprimirCampoListaImpresion(ClsProcesadorImpresion& p_objPi, const clsListaImpresion& p_objLista,
                                                    qint32 p_lngNumSubLista, qint32 p_lngNumElemento,
                                                    const QString& p_strValor, qint32 p_lngNumBarra,
                                                    bool p_booRecuperarValorColeccion,
                                                    const vb::CollectionPtr& p_colDatos) {
    ui::trapErrorsVoid(QStringLiteral("ImprimirCampoListaImpresion"), [&] {
        const QString valor = p_booRecuperarValorColeccion ? strValor(p_colDatos, &p_objPi)
                                                           : strAjustarValorImpresion(p_strValor, &p_objPi);
        // Sublists count from 0 here, so the first is not shifted, while elements count from 1.
        const qint32 s = p_lngNumSubLista * p_objLista.lngSublista_Salto;
        // A total has one place per sublist, so the element number does not move it.
        if (strLST_Tipo == QLatin1String("TOTAL")) {
            ImprimirValorCampo(p_objPi, valor, lngPx, lngPy + s, p_lngNumElemento, p_lngNumBarra);
            return;
        }
        // With lngPy 1000, a vertical increment of 240 and a sublist step of 3000, element 3 of
        // sublist 1 goes to 1000 + 2 * 240 + 3000 = 4480.
        const qint32 paso = p_lngNumElemento - 1;
        ImprimirValorCampo(p_objPi, valor, lngPx + paso * p_objLista.lngIncrementoX(),
                           lngPy + paso * p_objLista.lngIncrementoY() + s, p_lngNumElemento, p_lngNumBarra);
    });
}

// Builds a definition row from the item's K_ values and loads it with booAsignarPropiedades. This
// overwrites the field: position, length, alignment and type stay as the item gave them after the
// call, and the counter becomes 0.
void clsCampoImpresion::ImprimirAnexo(ClsProcesadorImpresion& p_objPi, const vb::CollectionPtr& p_Datos,
                                      qint32 p_lngNumBarra) {
    ui::trapErrorsVoid(QStringLiteral("Imprimir Anexo"), [&] {
        auto fila = vb::Collection::create();
        const auto copiar = [&](const char* desde, const char* columna) {
            // An item without this value leaves the column out of the row instead of adding an
            // empty one.
            if (const auto v = p_Datos->find(QString::fromLatin1(desde))) fila->Add(*v, QString::fromLatin1(columna));
        };
        copiar("K_PX", "PX");
        copiar("K_PY", "PY");
        copiar("K_ALIN", "ALINEACION");
        copiar("K_LON", "NUM");
        copiar("K_TIP", "TIPO");
        fila->Add(QStringLiteral("S"), QStringLiteral("VITAL"));
        fila->Add(QStringLiteral("N"), QStringLiteral("TABLA"));
        fila->Add(QStringLiteral("0"), QStringLiteral("CONTADORPARTIDA"));
        fila->Add(QString(), QStringLiteral("TAG"));
        // The item carries no box or list: the field keeps what it had.
        fila->Add(QString::number(lngPartida_Numero), QStringLiteral("PARTIDA_NUMERO"));
        fila->Add(strPartida_Tipo, QStringLiteral("PARTIDA_TIPO"));
        fila->Add(strLST_ID, QStringLiteral("LST_ID"));
        fila->Add(strLST_Tipo, QStringLiteral("LST_TIPO"));
        fila->Add(strLST_FtoComun, QStringLiteral("LST_FTO_COMUN"));
        // The empty page keeps strPagina. Errors are shown, and an item whose properties fail to
        // load is not printed.
        if (!booAsignarPropiedades(fila, false, QString())) return;
        QString valor = p_Datos->Item("K_VALOR").toString();
        // Uses the field's newly loaded alignment and length, so it must come after
        // booAsignarPropiedades.
        if (strTipo != QLatin1String("BMP")) valor = Alinear(strAlineacion, valor, lngLongitud);
        ImprimirValorCampo(p_objPi, valor, lngPx, lngPy, 0, p_lngNumBarra);
    });
}

// Takes the alignment code in either case and with blanks around it; a code other than D or C
// aligns left.
QString clsCampoImpresion::Alinear(const QString& alineacion, const QString& valor, qint32 longitud) {
    return ui::trapErrors(QStringLiteral("Alinear"), QString(), [&] {
        const QString a = alineacion.trimmed().toUpper();
        if (a == QLatin1String("D")) return strAlinearDerecha(valor, longitud);
        if (a == QLatin1String("C")) return strAlinearCentro(valor, longitud);
        return strAlinearIzquierda(valor, longitud);
    });
}

// Pads or cuts at the right: "AB" to 4 gives "AB  " and "ABCDEF" gives "ABCD". Length 0 gives an
// empty text, and a length that longitud16 refuses returns the value unchanged.
QString clsCampoImpresion::strAlinearIzquierda(const QString& valor, qint32 longitud) {
    try {
        const qint16 n = longitud16(longitud);
        return valor.size() < n ? valor + blancos(n - valor.size()) : valor.left(n);
    } catch (...) {
        return valor;
    }
}

// Pads and cuts at the left, so a long value keeps its end: "ABCDEF" to 4 gives "CDEF".
QString clsCampoImpresion::strAlinearDerecha(const QString& valor, qint32 longitud) {
    try {
        const qint16 n = longitud16(longitud);
        return valor.size() < n ? blancos(n - valor.size()) + valor : valor.right(n);
    } catch (...) {
        return valor;
    }
}

// A value that is too long is cut at the right, as when aligning left.
QString clsCampoImpresion::strAlinearCentro(const QString& valor, qint32 longitud) {
    try {
        const qint16 n = longitud16(longitud);
        if (valor.size() >= n) return valor.left(n);
        const qsizetype d = n - valor.size();
        // k is the blanks on the right. Rounding to even makes the odd blank change sides: "ABCD"
        // to 5 has 1 spare, 0.5 becomes 0 and the blank goes left; "AB" to 5 has 3, 1.5 becomes 2,
        // giving 1 on the left and 2 on the right.
        const qsizetype k = qsizetype(std::nearbyint(double(d) / 2.0));  // halves to the even neighbour
        return blancos(d - k) + valor + blancos(k);
    } catch (...) {
        return valor;
    }
}
