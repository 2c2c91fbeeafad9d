/*
 * Carries values between a window's controls and business objects by walking the binding rows in
 * order. The public operations are thin entries that choose a mode and call Transferencia, which
 * for each row reads the binding, completes its format, finds the control if the mode needs one,
 * and moves the value. Memory-to-text modes share textoPantalla, so a screen field and a grid cell
 * show a value alike. The manager and the rows must be set beforehand, because the format copy and
 * the key lookup go through the manager. Each row runs under its own error guard.
 */
#include "libs/screens/clsInterfazPantalla.h"

#include "common/FCC.h"
#include "common/FuncionesBasicas.h"
#include "libs/objects/clsgestorObjetos.h"
#include "libs/screens/B_Controles.h"
#include "libs/screens/clsFormato.h"
#include "libs/screens/clsGestorPantallas.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/conversion.h"

#include <QWidget>

namespace {

// The working values of one binding row.
struct Vinculo {
    QString objeto, propiedad, control, tipo, formato, alineacion;
    qint32 indice = -1;

    // Positions count from 1. The window name in position 1 is not read, and the index in position
    // 5 sits between the control name and its type, so the members are not filled in column order.
    // The index text goes through Val and CLng to become a whole number.
    explicit Vinculo(const vb::Collection& fila)
        : objeto(fila.Item(2).toString()),
          propiedad(fila.Item(3).toString()),
          control(fila.Item(4).toString()),
          tipo(fila.Item(6).toString()),
          formato(fila.Item(7).toString()),
          alineacion(fila.Item(8).toString()),
          indice(vb::CLng(QVariant(vb::Val(fila.Item(5).toString())))) {}
};

// The row's format completed from the property: a length or decimals of 0
// take the property's own, a number leaves room for its decimal comma.
clsFormato formatoDeTrabajo(const Vinculo& v, const clsGestorPantallas& gestor, clsgestorObjetos& objetos) {
    clsFormato f;
    const qint32 numero = objetos.lngNumero(v.objeto, v.propiedad);
    // With no format named, length and decimals come straight from the property and the other
    // settings stay as clsFormato constructs them.
    if (v.formato.isEmpty()) {
        f.lngLongitud(numero);
        f.lngDecimales(objetos.intDecimales(v.objeto, v.propiedad));
        return f;
    }
    gestor.CopiarFormato(v.formato, f);
    const QString clase = f.strFormatoGenerico();
    // Decimals must be settled before the length, because the length test below reads them to
    // decide whether a comma needs room.
    if (f.lngDecimales() == 0) f.lngDecimales(objetos.intDecimales(v.objeto, v.propiedad));
    // For a property of length 8 with 2 decimals, a NUMERO format with length 0 gets 8 + 1 = 9;
    // without decimals it stays 8.
    if (f.lngLongitud() == 0) f.lngLongitud(numero + (clase == u"NUMERO" && f.lngDecimales() >= 1 ? 1 : 0));
    // The digit limit leaves the comma out: in the same example the length is 9 but the limit is
    // 8. Classes other than NUMERO and IMPORTE get 0.
    f.lngNumeroMaximoDigitos(clase == u"NUMERO" || clase == u"IMPORTE" ? numero : 0);
    return f;
}

// Finds the object's instance by name, then the property inside it, and formats that value. An
// error raised on the way is caught by the row's guard in Transferencia.
QString textoPantalla(const Vinculo& v, const clsFormato& f, const vb::CollectionPtr& valores) {
    const QVariant valor = valores->collection(v.objeto)->Item(v.propiedad);
    return FCC::strMEM_PAN(valor, f.lngLongitud(), f.lngDecimales(), f.booMostrarCero(),
                           f.strFormatoGenerico() == u"CODIGO", f.booSeparadoresMiles(), f.strFormatoGenerico(),
                           f.booCerosIZQ(), f.booCerosDER());
}

}  // namespace

// Needs no window, so the form is null. The success flag is dropped: a failed row shows up only as
// an empty cell and in its own error report.
QString clsInterfazPantalla::strMEM_GRID(const vb::CollectionPtr& p_Valores, clsgestorObjetos& p_GestorObjetos,
                                         const QString& p_strIdioma) {
    QString fila;
    Transferencia(nullptr, p_Valores, p_GestorObjetos, Modo::MEM_GRID, fila, p_strIdioma, nullptr);
    return fila;
}

void clsInterfazPantalla::MEM_LIST(const vb::CollectionPtr& p_Valores, clsgestorObjetos& p_GestorObjetos,
                                   const QString& p_strIdioma, const vb::CollectionPtr& p_colValoresListado) {
    // Transferencia demands a row text by reference; in this mode it stays empty and is thrown
    // away.
    QString fila;
    Transferencia(nullptr, p_Valores, p_GestorObjetos, Modo::MEM_LIST, fila, p_strIdioma, p_colValoresListado);
}

// Preparing controls reads no values, so an empty collection fills the data-set parameter.
bool clsInterfazPantalla::booPAN_INI(QWidget* p_Form, clsgestorObjetos& p_GestorObjetos, const QString& p_strIdioma) {
    QString fila;
    return Transferencia(p_Form, vb::Collection::create(), p_GestorObjetos, Modo::PAN_INI, fila, p_strIdioma, nullptr);
}

bool clsInterfazPantalla::booMEM_PAN(QWidget* p_Form, const vb::CollectionPtr& p_Valores,
                                     clsgestorObjetos& p_GestorObjetos, const QString& p_strIdioma) {
    QString fila;
    return Transferencia(p_Form, p_Valores, p_GestorObjetos, Modo::MEM_PAN, fila, p_strIdioma, nullptr);
}

// A false result does not mean that nothing was stored: rows that succeeded before or after the
// failing one have already changed their instances.
bool clsInterfazPantalla::booPAN_MEM(QWidget* p_Form, const vb::CollectionPtr& p_Valores,
                                     clsgestorObjetos& p_GestorObjetos, const QString& p_strIdioma) {
    QString fila;
    return Transferencia(p_Form, p_Valores, p_GestorObjetos, Modo::PAN_MEM, fila, p_strIdioma, nullptr);
}

bool clsInterfazPantalla::booObtenerControl(QWidget* p_Form, const QString& p_strObjeto,
                                            const QString& p_strPropiedad, QObject*& p_Control) {
    // Cleared first so that a failed lookup does not leave the caller with an old pointer.
    p_Control = nullptr;
    // The binding is fetched by the key the manager builds from object and property. A lookup
    // error is reported by the guard and comes back as a null row.
    const vb::CollectionPtr fila = ui::trapErrors(QStringLiteral("Obtener Control"), vb::CollectionPtr(), [&] {
        return m_controles->collection(m_gestor->strClaveCampoInterfaz(p_strObjeto, p_strPropiedad));
    });
    if (!fila) return false;
    const Vinculo v(*fila);
    return B_Controles::booAsignarControl(p_Form, v.control, v.indice, v.tipo, p_Control);
}

bool clsInterfazPantalla::Transferencia(QWidget* p_Form, const vb::CollectionPtr& p_Valores,
                                        clsgestorObjetos& p_GestorObjetos, Modo p_Modo, QString& p_strFila,
                                        const QString& p_strIdioma, const vb::CollectionPtr& p_colLista) {
    p_strFila.clear();
    bool todo = true;
    bool primera = true;
    // Only these three modes touch widgets; the grid and list modes may therefore pass a null
    // form.
    const bool conVentana = p_Modo == Modo::PAN_INI || p_Modo == Modo::MEM_PAN || p_Modo == Modo::PAN_MEM;
    for (const QVariant& item : *m_controles) {
        // A row that fails still gives its cell, empty, so later cells keep their places.
        QString celda;
        // The guard's fallback is false, so an exception and an explicit false return both count
        // as a failed row and the loop goes on.
        const bool bien = ui::trapErrors(QStringLiteral("Transferencia"), false, [&] {
            const Vinculo v(*vb::toCollection(item));
            const clsFormato f = formatoDeTrabajo(v, *m_gestor, p_GestorObjetos);
            QObject* control = nullptr;
            if (conVentana && !B_Controles::booAsignarControl(p_Form, v.control, v.indice, v.tipo, control))
                return false;
            switch (p_Modo) {
            case Modo::PAN_INI:
                B_Controles::InicializarControl(control, v.tipo, v.alineacion, f,
                                                p_GestorObjetos.strDescripcion(v.objeto, v.propiedad, p_strIdioma));
                break;
            case Modo::MEM_PAN:
                B_Controles::AsignarValorControl(control, v.tipo, textoPantalla(v, f, p_Valores));
                break;
            case Modo::MEM_GRID:
            case Modo::MEM_LIST:
                celda = textoPantalla(v, f, p_Valores);
                break;
            case Modo::PAN_MEM: {
                // The order matters: the control's text goes through the HOST conversion first,
                // and PAN_MEM then works on that same variable.
                QString texto = B_Controles::strRecuperarValorControl(control, v.tipo);
                FuncionesBasicas::booConvertirCadenaHOST_Parcial(texto);
                const QVariant valor =
                    FCC::PAN_MEM(texto, p_GestorObjetos.strTipoMemoria(v.objeto, v.propiedad), f.lngLongitud(),
                                 f.lngDecimales(), f.strFormatoGenerico(), f.booPuntoComa(), f.booSigno());
                // A text that could not become a value has been reported; it is not
                // stored, and the transfer as a whole has failed.
                if (!valor.isValid()) return false;
                p_GestorObjetos.AsignarValor(v.objeto, v.propiedad, valor, p_Valores->collection(v.objeto));
                break;
            }
            }
            return true;
        });
        // Once one row fails this stays false, yet later rows are still processed.
        todo = todo && bien;
        if (p_Modo == Modo::MEM_GRID) {
            // The flag, not an empty p_strFila, tells the first cell, since an empty first cell
            // still needs its tab. Cells "a", failed, "c" give "a", two tabs, "c".
            if (!primera) p_strFila += QLatin1Char('\t');
            p_strFila += celda;
        } else if (p_Modo == Modo::MEM_LIST && p_colLista) {
            p_colLista->Add(celda);
        }
        primera = false;
    }
    return todo;
}
