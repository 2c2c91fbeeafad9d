#pragma once

#include <QString>
#include <functional>
#include <memory>

class ClsProcesadorImpresion;

// The preview window that shows a print file page by page. It lives in the
// preview library above this one, which implements this interface; the host
// hands the processor a way to make one.
class IVentanaPreview {
public:
    virtual ~IVentanaPreview() = default;

    virtual void strImpresora(const QString& impresora) = 0;
    virtual void strReferencia(const QString& referencia) = 0;
    virtual void booMostrarEjemplarNoValido(bool mostrar) = 0;
    virtual void objPI(ClsProcesadorImpresion* procesador) = 0;
    virtual void strFichero(const QString& fichero) = 0;
    // 0 "IMPRIMIR" button, 1 no such button, 2 "OBTENER_DECLARACION" button.
    virtual void lngTipoPreview(qint32 tipo) = 0;
    // Shows the window without blocking; alCerrar is called when it closes.
    virtual void Show(std::function<void()> alCerrar) = 0;
    virtual bool booActivo() const = 0;
    // Closed with its first button (print, or obtain the declaration).
    virtual bool booImprimir() const = 0;
};

using FabricaVentanaPreview = std::function<std::unique_ptr<IVentanaPreview>()>;
