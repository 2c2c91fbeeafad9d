#pragma once

#include <QString>
#include <memory>

class QWidget;
class clsInterfazAlmacDAO36;
class GQ130_MAIN;
namespace dao {
class Database;
}

// The services the start-up calls in subsystems that are built apart from the
// shell. Each is an interface declared here; the program fills it with the real
// one as its library lands, and until then a stand-in does nothing.

// The splash window of the screen manager.
class PantallaInicio {
public:
    virtual ~PantallaInicio() = default;
    virtual void strAplicacion(const QString& texto) = 0;
    virtual void strEjercicio(const QString& texto) = 0;
    // The step being run; the window repaints at once.
    virtual void strMensaje(const QString& texto) = 0;
    virtual void Mostrar() = 0;
    virtual void Descargar() = 0;
};

// The screen manager as the start-up loads it.
class GestorPantallasArranque {
public:
    virtual ~GestorPantallasArranque() = default;
    virtual std::unique_ptr<PantallaInicio> ObtenerPantallaInicio() = 0;
    virtual bool booCargarGestorPantallas(clsInterfazAlmacDAO36& lectura, qint32 ejercicio) = 0;
    // Disables the control of the window that the interface binds to the
    // object's property; a special field gets its own colour.
    virtual void DesHabilitar(const QString& objeto, const QString& propiedad, QWidget* ventana,
                              const QString& interfaz, bool especial) = 0;
};

// Installs the help-page package; it reports nothing to the start.
class InstaladorAyuda {
public:
    virtual ~InstaladorAyuda() = default;
    virtual void GestionarArchivoCIN(const QString& paquete, const QString& destino) = 0;
};

// The update check; its two results go to the main window.
class ComprobadorActualizaciones {
public:
    virtual ~ComprobadorActualizaciones() = default;
    virtual void ComprobarActualizaciones(bool versionPruebas, const QString& idioma, const QString& ficheroINI,
                                          int mayor, int menor, int revision, const QString& carpetaTrabajo,
                                          bool& nuevaVersion, QString& mensaje) = 0;
};

// The check of the import marks of the write database; its result is not looked at.
class ComprobadorMarcasImportacion {
public:
    virtual ~ComprobadorMarcasImportacion() = default;
    virtual bool booComprobarBD(dao::Database& escritura) = 0;
};

// Last year's declarants taken over on the first start; never fails the start.
class ImportadorAnterior {
public:
    virtual ~ImportadorAnterior() = default;
    virtual bool booRecuperarDeclarantes(const QString& baseDestino, const QString& nombreBaseAnterior) = 0;
};

// The main window shown at the end of a successful start. Its closing must
// release the managers (GQ130_MAIN::LiberarObjetosGlobales).
class VentanaPrincipal {
public:
    virtual ~VentanaPrincipal() = default;
    virtual void Mostrar(GQ130_MAIN& principal, const QString& idioma, const QString& mensajeActualizacion,
                         bool nuevaActualizacion) = 0;
};
