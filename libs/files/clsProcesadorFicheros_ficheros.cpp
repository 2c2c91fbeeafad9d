// Operations of the file processor on whole sets of lines: data files read
// into sections, lines written to files and to the printer, format listings.
#include "common/ErrorFichero.h"
#include "libs/files/ModFunction.h"
#include "libs/files/clsProcesadorFicheros.h"
#include "platform/print/lineprinter.h"
#include "platform/print/surface.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/error.h"
#include "platform/win/codepage.h"

#include <QFile>

namespace {

// A row of a hundred hyphens, placed above and below each section heading by TratarFicheroDatos.
QString strRaya() { return QString(100, QLatin1Char('-')); }

// An entry of a line collection as text; a collection in its place is a type mismatch.
QString strLinea(const QVariant& v) {
    // Raised inside the callers' traps, so one such entry ends the whole listing with False. The
    // container that TratarFicheroDatos fills holds collections among its texts, so it cannot be
    // passed to booCOL_FTX as it is.
    if (vb::isCollection(v)) throw vb::Error::standard(vb::err::TypeMismatch);
    return v.toString();
}

// Removes any run of CR and LF at the end and nothing else: "AB \r\n" gives "AB ". Trailing blanks
// must stay, because they count towards the width of a fixed-width record. A last line without a
// line end comes back unchanged.
QByteArray bytesSinFinDeLinea(QByteArray linea) {
    while (linea.endsWith('\n') || linea.endsWith('\r')) linea.chop(1);
    return linea;
}

}  // namespace

// ---------------------------------------------------------------------------
// Data files

void clsProcesadorFicheros::TratarFicheroDatos(const QString& p_strFichero, vb::Collection& p_Contenedor) const {
    // The container is emptied before the file is opened, so a file that cannot be opened leaves
    // it empty and not with the previous file's sections.
    ui::trapErrorsVoid(QStringLiteral("Tratamiento Datos"), [&] {
        p_Contenedor.Clear();
        // Declared outside the loop because booNuevaSeccion is handed the same variable for each
        // line it judges.
        QString estado = QStringLiteral(" ");
        QFile fichero(p_strFichero);
        if (!fichero.open(QIODevice::ReadOnly)) throw ErrorFichero::desdeFichero(fichero);
        bool fallo = false;
        while (!fichero.atEnd()) {
            const QString linea = win::fromAnsi(bytesSinFinDeLinea(fichero.readLine()));
            // After a line of no known format the rest of the file is read but not taken.
            if (fallo || linea.trimmed().isEmpty()) continue;
            // A new collection for each line, since an accepted one is handed over to the
            // container and booFTO_COL clears the collection it is given.
            auto valores = vb::Collection::create();
            // An unknown format is an ordinary False here, not an error, so the sections gathered
            // before it stay in the container.
            if (!booFTO_COL(linea, *valores)) {
                fallo = true;
                continue;
            }
            // Item 1 is used as the format name, so the count is tested before it is read. A line
            // that booNuevaSeccion turns down is dropped; an accepted one adds four entries: rule,
            // heading, rule and its collection of values.
            if (valores->Count() == 0 || !ModFunction::booNuevaSeccion(valores->Item(1).toString(), estado)) continue;
            p_Contenedor.Add(strRaya());
            p_Contenedor.Add(QStringLiteral("    Formato: ") + valores->Item(1).toString());
            p_Contenedor.Add(strRaya());
            p_Contenedor.Add(valores);
        }
    });
}

bool clsProcesadorFicheros::booCOL_FTX(const QString& p_strFichero, const vb::Collection& p_Datos,
                                       bool p_booSinSaltoL) const {
    // The file is truncated on opening, so a failure halfway leaves it with the lines written so
    // far, and the old content is gone. An empty collection produces an empty file and True.
    return ui::trapErrors(QStringLiteral("COL_FXT"), false, [&] {
        QFile fichero(p_strFichero);
        // Opened without QIODevice::Text, because the loop adds CR LF itself and text mode on
        // Windows would turn that into CR CR LF.
        if (!fichero.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw ErrorFichero::desdeFichero(fichero);
        const qsizetype total = p_Datos.Count();
        for (qsizetype i = 1; i <= total; ++i) {
            QByteArray bytes = win::toAnsi(strLinea(p_Datos.Item(i)));
            // The flag affects only the last line: "A" and "B" give "A\r\nB" with it and
            // "A\r\nB\r\n" without it.
            if (!(p_booSinSaltoL && i == total)) bytes += "\r\n";
            if (fichero.write(bytes) != bytes.size()) throw ErrorFichero::desdeFichero(fichero);
        }
        // Writes are buffered, so a full disk may show up only here or on closing. Both are
        // checked before True is returned.
        if (!fichero.flush()) throw ErrorFichero::desdeFichero(fichero);
        fichero.close();
        if (fichero.error() != QFileDevice::NoError) throw ErrorFichero::desdeFichero(fichero);
        return true;
    });
}

bool clsProcesadorFicheros::booGenerarFichero(const QString& p_strFichero, const vb::Collection& p_Datos) const {
    return booCOL_FTX(p_strFichero, p_Datos, false);
}

// ---------------------------------------------------------------------------
// Printing

std::shared_ptr<print::Surface> clsProcesadorFicheros::objImpresora() const {
    // Opened at first use and then kept, so later listings go to the same surface. The member is
    // mutable to let this const method fill it.
    if (!m_objImpresora) m_objImpresora = std::make_shared<print::Surface>(print::Target::printer());
    return m_objImpresora;
}

bool clsProcesadorFicheros::booCOL_IMP(const vb::Collection& p_Datos, bool p_booFinalizarImpreso) const {
    return ui::trapErrors(QStringLiteral("COL_IMP"), false, [&] {
        // This shared pointer keeps the surface alive while the line printer below works on a
        // reference to it.
        const std::shared_ptr<print::Surface> impresora = objImpresora();
        print::LinePrinter lineas(*impresora);
        for (const QVariant& v : p_Datos) lineas.printLine(strLinea(v), false, 8);
        if (p_booFinalizarImpreso) lineas.close();
        return true;
    });
}

bool clsProcesadorFicheros::booGenerarImpreso(const vb::Collection& p_Datos, bool p_booFinalizarImpreso) const {
    return booCOL_IMP(p_Datos, p_booFinalizarImpreso);
}

// ---------------------------------------------------------------------------
// Listings of formats

bool clsProcesadorFicheros::booFormato_A_Impresora(const QString& p_strFormato) const {
    return ui::trapErrors(QStringLiteral("Impresión de Formatos"), false, [&] {
        // A blank name stands for the whole catalogue: the method calls itself once per format
        // name, and each call has its own trap. With an empty catalogue nothing is printed and the
        // answer is True.
        if (p_strFormato.trimmed().isEmpty()) {
            // One print job per format; a failed one does not stop the others.
            bool ok = true;
            for (qsizetype i = 1; i <= m_colFormatos->Count(); ++i)
                if (!booFormato_A_Impresora(objFormatoAt(i)->strNombre())) ok = false;
            return ok;
        }
        vb::Collection lineas;
        const bool informe = booObtenerInforme(p_strFormato, lineas);
        // Printing stands first in the condition so that whatever lines were gathered are printed
        // even when the report answered False; the result is True only if both succeeded.
        return booGenerarImpreso(lineas, true) && informe;
    });
}

bool clsProcesadorFicheros::booFormato_A_Fichero(const QString& p_strFormato, const QString& p_strFichero) const {
    return ui::trapErrors(QStringLiteral("Fichero de Formatos"), false, [&] {
        vb::Collection lineas;
        const bool informe = booObtenerInforme(p_strFormato, lineas);
        // As with the printer, the file is written before the report's result is considered. A
        // blank name is not expanded to all formats here.
        return booGenerarFichero(p_strFichero, lineas) && informe;
    });
}
