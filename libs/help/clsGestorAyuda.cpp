/*
 * Builds the path of a help document from folder, name, language and extension, then shows it in
 * one of two ways. The extensions HTML and HTM open the library's own window; with another one the
 * desktop is asked for the associated program and the document is launched. The desktop is reached
 * through the three functions held in m_escritorio, so a caller can put its own in their place.
 * MostrarAyuda is the entry that takes its folder from strRuta, which has to be set before the
 * call.
 */
#include "libs/help/clsGestorAyuda.h"

#include "common/BFG_FIC.h"
#include "libs/help/F_INTERNET.h"
#include "platform/ui/dialogs.h"
#include "platform/win/process.h"
#include "platform/win/shell.h"

namespace {

const QString kTitulo = QStringLiteral("Gestor Ayuda");
// The title a box without its own shows: the library's name.
const QString kTituloLibreria = QStringLiteral("DO14_GAYU");

// Runs one step; a failure shows its description and the next step runs.
template <typename F>
void paso(F&& cuerpo) {
    ui::trapErrorsVoid(kTitulo, std::forward<F>(cuerpo));
}

}  // namespace

clsGestorAyuda::Escritorio clsGestorAyuda::escritorioDelSistema() {
    Escritorio e;
    e.buscarPrograma = [](const QString& documento, QString& programa) {
        return win::FindExecutable(documento, programa);
    };
    e.abrir = [](const QString& fichero, const QString& parametros) -> long {
        // The program and its argument as a vector: nothing of the path reaches a shell.
        const bool ok = parametros.isEmpty() ? win::shellOpen(fichero)
                                             : win::startProgram(fichero, {parametros}) != 0;
        // By the ShellExecute convention a result above 32 means success, so 42 reads as success
        // and 0 as failure.
        return ok ? 42 : 0;
    };
    e.mostrarVentana = [](F_INTERNET& ventana) { ui::execDialog(ventana); };
    return e;
}

clsGestorAyuda::clsGestorAyuda() : m_escritorio(escritorioDelSistema()) {}

clsGestorAyuda::clsGestorAyuda(Escritorio escritorio) : m_escritorio(std::move(escritorio)) {
    const Escritorio sistema = escritorioDelSistema();
    // A caller may fill in just some of the functions. The gaps get the system's version, because
    // calling an empty std::function throws.
    if (!m_escritorio.buscarPrograma) m_escritorio.buscarPrograma = sistema.buscarPrograma;
    if (!m_escritorio.abrir) m_escritorio.abrir = sistema.abrir;
    if (!m_escritorio.mostrarVentana) m_escritorio.mostrarVentana = sistema.mostrarVentana;
}

QString clsGestorAyuda::strTextoError(int codigo) {
    switch (codigo) {
    case 2: return QStringLiteral("File not found");
    case 3: return QStringLiteral("Path not found");
    case 5: return QStringLiteral("Access denied");
    case 8: return QStringLiteral("Out of memory");
    case 11: return QStringLiteral("Invalid EXE file or error in EXE image");
    case 26: return QStringLiteral("A sharing violation occurred");
    case 27: return QStringLiteral("Incomplete or invalid file association");
    case 28: return QStringLiteral("DDE Time out");
    case 29: return QStringLiteral("DDE transaction failed");
    case 30: return QStringLiteral("DDE busy");
    case 31: return QStringLiteral("No association for file extension");
    case 32: return QStringLiteral("DLL not found");
    default: return QStringLiteral("Unknown error");
    }
}

long clsGestorAyuda::lngAbrirDocumento(const QString& fichero, const QString& parametros) {
    return m_escritorio.abrir(fichero, parametros);
}

QVariant clsGestorAyuda::Ayuda(const QString& p_strRuta, const QString& p_strNombre, const QString& p_strIdioma,
                               const QString& p_strMarcador, const QString& p_strExtenFichero) {
    QString documento;
    paso([&] {
        // With "/p/_HTML", "Kz00", "E" and "HTML" this gives "/p/_HTML/Kz00_E.HTML". If the step
        // fails, documento stays empty and the code below still runs.
        documento = BFG_FIC::strComponerRuta(p_strRuta, p_strNombre) + u'_' + p_strIdioma + u'.' +
                    p_strExtenFichero;
    });

    if (p_strExtenFichero == QLatin1String("HTML") || p_strExtenFichero == QLatin1String("HTM")) {
        F_INTERNET ventana;
        ventana.strIdioma = p_strIdioma;
        // The "#" is added even when the marker is empty, so the window can receive an address
        // that ends in "#".
        ventana.strURL = documento + u'#' + p_strMarcador;
        paso([&] { m_escritorio.mostrarVentana(ventana); });
        return QVariant();
    }

    QString programa;
    // Starts as a failure code: if the look-up throws, 0 is not above 32, so nothing is launched
    // and the box says "Unknown error".
    int codigo = 0;
    paso([&] { codigo = m_escritorio.buscarPrograma(documento, programa); });
    if (codigo <= 32) {
        ui::msgBox(strTextoError(codigo), ui::Icon::None, ui::Buttons::OK, kTituloLibreria);
        return QVariant();
    }
    // The path ends at its first NUL. Text left behind it would otherwise become part of the
    // program name and of the launch.
    const int nul = programa.indexOf(QChar(0));
    if (nul >= 0) programa.truncate(nul);
    // The name is put in capitals before the comparison, so "/opt/iexplore.exe" counts as this
    // browser.
    const bool navegador = BFG_FIC::strExtraerNombreFichero(programa).toUpper().contains(QLatin1String("IEXPLORE"));
    paso([&] {
        if (navegador) {
            // With a marker the browser itself is started and gets the document plus "#marker" as
            // its argument. A blank marker opens the document directly.
            if (!p_strMarcador.trimmed().isEmpty())
                lngAbrirDocumento(programa, documento + u'#' + p_strMarcador);
            else
                lngAbrirDocumento(documento, QString());
        } else {
            // A rooted path brings its own third slash.
            const QString prefijo = documento.startsWith(u'/') ? QStringLiteral("file://") : QStringLiteral("file:///");
            lngAbrirDocumento(prefijo + documento, QString());
        }
    });
    return QVariant();
}

void clsGestorAyuda::MostrarAyuda(const QString& p_strNombre, const QString& p_strIdioma,
                                  const QString& p_strMarcador, const QString& p_strExtenFichero) {
    try {
        Ayuda(strRuta, p_strNombre, p_strIdioma, p_strMarcador, p_strExtenFichero);
    } catch (...) {
    }
}
