// The manager's pick-list operation.
#include "libs/screens/F_LISTA.h"
#include "libs/screens/F_LISTA_EXTENDIDA.h"
#include "libs/screens/clsGestorPantallas.h"
#include "platform/ui/dialogs.h"

// Runs the pick list as a modal dialog in four guarded steps: create the window, hand it the
// inputs, load and execute it, copy the answer back. p_strCodigo travels both ways, in as the
// current code and out as the chosen one.
bool clsGestorPantallas::booDesplegarListaDescripciones(
    const vb::CollectionPtr& p_Lista, const QString& p_strIdioma, QString& p_strCodigo, QString& p_strDescripcion,
    const QString& p_strTitulo, qint32 p_lngAncho, qint32 p_lngAlto, bool p_booOrdenable,
    const QString& p_strCaptionOption1, const QString& p_strCaptionOption2, bool p_booMostrarListaExtendida,
    const vb::CollectionPtr& p_colDatosAOcultar, const vb::CollectionPtr& p_colDatosAMostrar) const {
    // Declared outside the guarded steps so that the window outlives its dialog loop and its
    // result fields can still be read in the last one.
    std::unique_ptr<F_LISTA> ventana;
    bool resultado = false;
    ui::trapErrorsVoid(QStringLiteral("Desplegar Lista Descripciones"), [&] {
        ventana = p_booMostrarListaExtendida ? std::make_unique<F_LISTA_EXTENDIDA>() : std::make_unique<F_LISTA>();
    });
    // Leaving here keeps the caller's code and description as they were passed in.
    if (!ventana) return false;
    ui::trapErrorsVoid(QStringLiteral("Desplegar Lista Descripciones"), [&] {
        ventana->strIdioma = p_strIdioma;
        ventana->strTitulo = p_strTitulo.isEmpty() ? QStringLiteral("Korvanko Foru Aldundia") : p_strTitulo;
        ventana->lngAlto = p_lngAlto;
        ventana->lngAncho = p_lngAncho;
        ventana->strDescripcionOption1 = p_strCaptionOption1;
        ventana->strDescripcionOption2 = p_strCaptionOption2;
        ventana->booOrdenable = p_booOrdenable;
        ventana->strCodigo = p_strCodigo;
        ventana->colDatosAOcultar = p_colDatosAOcultar;
        ventana->colDatosAMostrar = p_colDatosAMostrar;
        ventana->Lista = p_Lista;
    });
    ui::trapErrorsVoid(QStringLiteral("Desplegar Lista Descripciones"), [&] {
        ventana->Cargar();
        ui::execDialog(*ventana);
    });
    // Acceptance decides both texts together: without it the code and the description come back
    // empty, even if a code was passed in.
    ui::trapErrorsVoid(QStringLiteral("Desplegar Lista Descripciones"), [&] {
        resultado = ventana->booAceptar;
        p_strDescripcion = resultado ? ventana->strDescripcion : QString();
        p_strCodigo = resultado ? ventana->strCodigo : QString();
    });
    return resultado;
}
