#include "libs/print/core/ComponentePDF.h"

#include "platform/print/surface.h"
#include "platform/vb/error.h"

#include <QFile>
#include <QFileInfo>

void ComponentePDF::AbrirBiblioteca(const QString& carpeta) {
    if (!QFileInfo(carpeta).isDir()) throw vb::Error::standard(76);
    m_carpeta = carpeta;
}

void ComponentePDF::NuevaPagina(int orientacion, const QString& imagen) {
    Pagina pagina;
    pagina.orientacion = orientacion;
    QString error;
    if (!pagina.fondo.load(imagen, &error)) throw vb::Error::standard(QFileInfo::exists(imagen) ? 481 : 53);
    pagina.conFondo = true;
    m_paginas.append(pagina);
}

void ComponentePDF::SeleccionarFuente(const QString& nombre, double puntos) {
    m_fuente = nombre;
    m_puntos = puntos;
}

ComponentePDF::Pagina& ComponentePDF::ultimaPagina() {
    if (m_paginas.isEmpty()) throw vb::Error::standard(91);
    return m_paginas.last();
}

void ComponentePDF::EscribirTexto(double x, double y, const QString& texto, double angulo) {
    Elemento e;
    e.texto = texto;
    e.posicion = QPointF(x, y);
    e.angulo = angulo;
    e.fuente = m_fuente;
    e.puntos = m_puntos;
    ultimaPagina().elementos.append(e);
}

void ComponentePDF::DibujarImagen(const QString& ruta, double x, double y, double ancho, double alto) {
    Elemento e;
    e.esImagen = true;
    if (!e.imagen.load(ruta)) throw vb::Error::standard(QFileInfo::exists(ruta) ? 481 : 53);
    e.posicion = QPointF(x, y);
    e.tamano = QSizeF(ancho, alto);
    ultimaPagina().elementos.append(e);
}

bool ComponentePDF::Guardar(const QString& ruta) const {
    const QString temporal = ruta + QStringLiteral(".part");
    QFile::remove(temporal);
    {
        print::Surface superficie(print::Target::pdf(temporal));
        superficie.setScaleMode(print::ScaleMode::Millimetres);
        bool primera = true;
        for (const Pagina& pagina : m_paginas) {
            superficie.setOrientation(pagina.orientacion == 2 ? print::Orientation::Landscape
                                                              : print::Orientation::Portrait);
            if (!primera) superficie.newPage();
            primera = false;
            const QSizeF natural = pagina.fondo.naturalSizeTwips();
            superficie.paintPicture(pagina.fondo, kOrigenX, kOrigenY, natural.width() * kMmPorTwipX,
                                    natural.height() * kMmPorTwipY);
            for (const Elemento& e : pagina.elementos) {
                if (e.esImagen) {
                    superficie.paintPicture(e.imagen, e.posicion.x(), e.posicion.y(), e.tamano.width(),
                                            e.tamano.height());
                    continue;
                }
                superficie.setFont({e.fuente, e.puntos});
                superficie.setFontRotation(e.angulo);
                // The text sits on its baseline at the point; a turned text turns about it.
                superficie.printAt(e.posicion.x(), e.posicion.y() - kAlturaTexto, e.texto);
            }
        }
        superficie.endDoc();
    }
    if (!QFileInfo(temporal).isFile() || QFileInfo(temporal).size() == 0) {
        QFile::remove(temporal);
        return false;
    }
    if (QFileInfo::exists(ruta)) {
        QFile::setPermissions(ruta, QFile::permissions(ruta) | QFileDevice::WriteOwner);
        if (!QFile::remove(ruta)) {
            QFile::remove(temporal);
            return false;
        }
    }
    return QFile::rename(temporal, ruta);
}
