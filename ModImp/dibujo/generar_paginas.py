#!/usr/bin/env python3
"""Draws the pages of the form-130 print document and writes their definition rows.

One layout serves both: every printed value is a field at a twip position with a
length, and its page picture draws a box around it whose id is "K_" and the
value's counter, so that the tests can find where each value must land.

    python3 ModImp/dibujo/generar_paginas.py

writes ModImp/_WMF/*.SVG and the rows of the print document into
data/DU130R14/modulo_impresion.sql, between its two marker lines.
"""
import os
from xml.sax.saxutils import escape

AQUI = os.path.dirname(os.path.abspath(__file__))
WMF = os.path.join(AQUI, '..', '_WMF')

ANCHO, ALTO = 10755, 15755
CAR = 96          # Courier 8 pt: one character in twips
LINEA = 171       # text height in twips
MARGEN = 60       # room left and right of a value inside its box
MARGEN_V = 45     # room above and below it: boxes of rows 290 twips apart stay apart


def caja(px, py, num):
    """The rectangle drawn around a value of num characters written at (px, py)."""
    return (px - MARGEN, py - MARGEN_V, num * CAR + 2 * MARGEN, LINEA + 2 * MARGEN_V)


class Pagina:
    def __init__(self, codigo, orden, des_cas, des_eus, marcas, especial='', inicio='', vital='S'):
        self.codigo, self.orden = codigo, orden
        self.des = (des_cas, des_eus)
        self.marcas, self.especial, self.inicio, self.vital = marcas, especial, inicio, vital
        self.campos = []     # (px, py, contador, num, tipo, alineacion, vital, lst_id, lst_tipo)
        self.dibujo = {'C': [], 'E': []}
        self.listas = []

    def texto(self, x, y, cas, eus=None, tam=150, negrita=False, ancla='start'):
        for idioma, t in (('C', cas), ('E', eus if eus is not None else cas)):
            peso = ' font-weight="bold"' if negrita else ''
            self.dibujo[idioma].append(
                f'<text x="{x}" y="{y}" font-family="Helvetica, Arial, sans-serif" font-size="{tam}"{peso} '
                f'text-anchor="{ancla}" fill="#1a3d6b">{escape(t)}</text>')

    def linea(self, x1, y1, x2, y2, grosor=15):
        for idioma in 'CE':
            self.dibujo[idioma].append(
                f'<line x1="{x1}" y1="{y1}" x2="{x2}" y2="{y2}" stroke="#1a3d6b" stroke-width="{grosor}"/>')

    def marco(self, x, y, w, h, ident=None, relleno='none', grosor=12):
        for idioma in 'CE':
            i = f' id="{ident}"' if ident else ''
            self.dibujo[idioma].append(
                f'<rect{i} x="{x}" y="{y}" width="{w}" height="{h}" fill="{relleno}" stroke="#1a3d6b" '
                f'stroke-width="{grosor}"/>')

    def campo(self, px, py, contador, num, tipo='TXT', alineacion='I', vital='S', lst=('', ''), ident=True):
        self.campos.append((px, py, contador, num, tipo, alineacion, vital) + lst)
        if ident:
            x, y, w, h = caja(px, py, num)
            self.marco(x, y, w, h, f'K_{contador}', relleno='#ffffff', grosor=10)

    def imagen(self, px, py, contador, ancho, alto):
        """A picture value (barcode, PDF417 block) and the area kept for it."""
        self.campos.append((px, py, contador, 1, 'BMP', 'I', 'N', '', ''))
        for idioma in 'CE':
            self.dibujo[idioma].append(
                f'<rect id="K_{contador}" x="{px}" y="{py}" width="{ancho}" height="{alto}" fill="none" '
                f'stroke="#9db3cf" stroke-width="8" stroke-dasharray="40,30"/>')

    def fichero(self, idioma):
        return f'{self.codigo}_{"CAS" if idioma == "C" else "EUS"}.SVG'

    def escribir(self):
        for idioma in 'CE':
            cuerpo = '\n  '.join(self.dibujo[idioma])
            svg = (f'<?xml version="1.0" encoding="UTF-8"?>\n'
                   f'<svg xmlns="http://www.w3.org/2000/svg" width="{ANCHO / 20}pt" height="{ALTO / 20}pt" '
                   f'viewBox="0 0 {ANCHO} {ALTO}">\n'
                   f'  <title>{escape(self.des[0 if idioma == "C" else 1])}</title>\n'
                   f'  {cuerpo}\n</svg>\n')
            with open(os.path.join(WMF, self.fichero(idioma)), 'w', encoding='utf-8') as f:
                f.write(svg)


# Boxes of the form: (box, counter, Spanish label, Basque label, field length, kind)
GRUPOS = [
    ('I. Actividades económicas en estimación directa (régimen general)',
     'I. Zuzeneko zenbatespeneko jarduera ekonomikoak (erregimen orokorra)', [
        (13, 110, 'Año de referencia del rendimiento neto', 'Etekin garbiaren erreferentziako urtea', 4, 'ANIO'),
        (1, 111, 'Rendimiento neto del penúltimo año', 'Azken-aurreko urteko etekin garbia', 19, 'IMP'),
        (21, 112, 'Porcentaje', 'Ehunekoa', 7, 'POR'),
        (2, 113, 'Importe del pago fraccionado', 'Zatikako ordainketaren zenbatekoa', 19, 'IMP'),
        (3, 114, 'Retenciones e ingresos a cuenta', 'Atxikipenak eta konturako sarrerak', 19, 'IMP'),
        (4, 115, 'Cuota a ingresar [02] - [03]', 'Sartu beharreko kuota [02] - [03]', 19, 'IMP'),
    ]),
    ('II. Actividades agrícolas, ganaderas, forestales y pesqueras',
     'II. Nekazaritza, abeltzaintza, basogintza eta arrantza', [
        (5, 121, 'Volumen de ventas o ingresos del trimestre', 'Hiruhilekoko salmenten edo sarreren bolumena', 19, 'IMP'),
        (23, 122, 'Porcentaje', 'Ehunekoa', 7, 'POR'),
        (6, 123, 'Importe del pago fraccionado', 'Zatikako ordainketaren zenbatekoa', 19, 'IMP'),
        (7, 124, 'Retenciones e ingresos a cuenta', 'Atxikipenak eta konturako sarrerak', 19, 'IMP'),
        (8, 125, 'Cuota a ingresar [06] - [07]', 'Sartu beharreko kuota [06] - [07]', 19, 'IMP'),
    ]),
    ('III. Actividades en estimación directa (trimestre)',
     'III. Zuzeneko zenbatespeneko jarduerak (hiruhilekoa)', [
        (9, 131, 'Rendimiento neto del trimestre', 'Hiruhilekoko etekin garbia', 19, 'IMP'),
        (22, 132, 'Porcentaje', 'Ehunekoa', 7, 'POR'),
        (10, 133, 'Importe del pago fraccionado', 'Zatikako ordainketaren zenbatekoa', 19, 'IMP'),
        (11, 134, 'Retenciones e ingresos a cuenta', 'Atxikipenak eta konturako sarrerak', 19, 'IMP'),
        (12, 135, 'Cuota a ingresar [10] - [11]', 'Sartu beharreko kuota [10] - [11]', 19, 'IMP'),
    ]),
    ('IV. Rendimiento neto negativo', 'IV. Etekin garbi negatiboa', [
        (15, 141, 'Volumen de ventas o ingresos del penúltimo año', 'Azken-aurreko urteko salmenten edo sarreren bolumena', 19, 'IMP'),
        (24, 142, 'Porcentaje', 'Ehunekoa', 7, 'POR'),
        (16, 143, 'Importe del pago fraccionado', 'Zatikako ordainketaren zenbatekoa', 19, 'IMP'),
        (17, 144, 'Retenciones e ingresos a cuenta', 'Atxikipenak eta konturako sarrerak', 19, 'IMP'),
        (18, 145, 'Cuota a ingresar [16] - [17]', 'Sartu beharreko kuota [16] - [17]', 19, 'IMP'),
    ]),
    ('V. Mayoristas', 'V. Handizkariak', [
        (19, 151, 'Volumen de ventas o ingresos del penúltimo año', 'Azken-aurreko urteko salmenten edo sarreren bolumena', 19, 'IMP'),
        (25, 152, 'Porcentaje', 'Ehunekoa', 7, 'POR'),
        (20, 153, 'Importe del pago fraccionado', 'Zatikako ordainketaren zenbatekoa', 19, 'IMP'),
    ]),
    ('VI. Total', 'VI. Guztira', [
        (28, 160, 'Total pago fraccionado', 'Zatikako ordainketa guztira', 19, 'IMP'),
    ]),
]


def formulario(codigo, orden, des_cas, des_eus, marcas, inicio, administracion):
    p = Pagina(codigo, orden, des_cas, des_eus, marcas, inicio=inicio)
    # Heading
    p.marco(150, 150, ANCHO - 300, 1100, grosor=20)
    p.texto(300, 500, 'Modelo 130', '130 eredua', tam=300, negrita=True)
    p.texto(300, 800, 'Impuesto sobre la Renta de las Personas Físicas',
            'Pertsona Fisikoen Errentaren gaineko Zerga', tam=150)
    p.texto(300, 1020, 'Pago fraccionado. Empresarios y profesionales', 'Zatikako ordainketa. Enpresaburuak eta profesionalak', tam=150)
    p.texto(5200, 420, 'Ejercicio', 'Ekitaldia', tam=120)
    p.campo(6100, 300, 314, 2)
    p.campo(6500, 300, 101, 4, alineacion='I')
    p.campo(5200, 620, 312, 44)
    if administracion:
        p.campo(5200, 900, 313, 44)
    # Identification
    y = 1450
    p.texto(200, y, 'Identificación', 'Identifikazioa', tam=170, negrita=True)
    p.linea(150, y + 60, ANCHO - 150, y + 60)
    p.texto(200, y + 330, 'NIF', 'IFZ', tam=120)
    p.campo(700, y + 200, 1, 9)
    p.texto(1900, y + 330, 'Apellidos y nombre', 'Abizenak eta izena', tam=120)
    p.campo(3500, y + 200, 2, 60)
    p.texto(200, y + 680, 'Periodo', 'Aldia', tam=120)
    p.campo(900, y + 550, 317, 30)
    p.texto(4200, y + 680, 'Teléfono', 'Telefonoa', tam=120)
    p.campo(5000, y + 550, 316, 15)
    p.texto(6800, y + 680, 'Referencia', 'Erreferentzia', tam=120)
    p.campo(7800, y + 550, 307, 15)
    p.texto(200, y + 1030, 'Etiqueta', 'Etiketa', tam=120)
    p.campo(900, y + 900, 315, 1)
    p.campo(1400, y + 900, 319, 20)
    p.campo(3700, y + 900, 318, 60)
    # Boxes: each group's shaded heading stands in the gap between the group
    # above and its own first row, clear of both rows' boxes.
    etiqueta_x, casilla_x, valor_x = 250, 7650, 8300
    fila, banda, holgura = 290, 190, 25
    arriba = 2610          # the first heading's top, below the identification boxes
    for titulo_cas, titulo_eus, cajas in GRUPOS:
        p.marco(150, arriba, ANCHO - 300, banda, relleno='#dfe8f3', grosor=0)
        p.texto(200, arriba + 145, titulo_cas, titulo_eus, tam=125, negrita=True)
        # A row's box reaches 200 twips above its baseline and 71 below (stroke included).
        y = arriba + banda + holgura + 200 - fila
        for casilla, contador, cas, eus, num, clase in cajas:
            y += fila
            p.texto(etiqueta_x, y, cas, eus, tam=120)
            p.texto(casilla_x + 350, y, f'[{casilla:02d}]', tam=120, ancla='end')
            px = valor_x + (19 - num) * CAR
            p.campo(px, y - 150, contador, num, tipo='TXT' if clase != 'IMP' else 'IMP', alineacion='D')
        arriba = y + 71 + holgura
    # Signature, bank and marks
    y += 420
    p.linea(150, y - 230, ANCHO - 150, y - 230)
    p.texto(200, y, 'Lugar y fecha', 'Lekua eta data', tam=120)
    p.campo(1300, y - 150, 302, 30)
    p.campo(4500, y - 150, 181, 25)
    y += 380
    p.texto(200, y, 'Domiciliación (IBAN)', 'Helbideratzea (IBAN)', tam=120)
    p.campo(2000, y - 150, 306, 60)
    # Barcodes, PDF417 block, stamp and version
    y += 300
    if administracion:
        p.imagen(250, y, 344, 4800, 2000)
    # The text under each barcode keeps its box clear of the barcode's area.
    p.imagen(5550, y, 335, 4900, 600)
    p.campo(5550, y + 680, 338, 23)
    p.imagen(5550, y + 1050, 337, 4100, 600)
    p.campo(5550, y + 1730, 340, 13)
    y += 2150
    p.imagen(250, y, 336, 7700, 800)
    p.campo(250, y + 880, 339, 55)
    p.texto(8200, y + 200, 'Sello', 'Zigilua', tam=110)
    p.campo(8200, y + 300, 182, 13)
    p.campo(8200, y + 700, 311, 17)
    return p


def resumen():
    p = Pagina('13002', 40, 'Hoja resumen de la presentación por Internet',
               'Interneteko aurkezpenaren laburpen-orria', 'ADM=N', especial='C')
    p.marco(150, 150, ANCHO - 300, 900, grosor=20)
    p.texto(300, 500, 'Modelo 130 - Presentación por Internet', '130 eredua - Interneteko aurkezpena', tam=260, negrita=True)
    p.texto(300, 850, 'Hoja resumen', 'Laburpen-orria', tam=170)
    filas = [
        ('Fichero', 'Fitxategia', 515, 60), ('Fecha', 'Data', 516, 10), ('Tamaño (bytes)', 'Tamaina (byte)', 517, 12),
        ('Declaraciones', 'Aitorpenak', 518, 3), ('Modelo', 'Eredua', 501, 3), ('Ejercicio', 'Ekitaldia', 504, 4),
        ('Periodo', 'Aldia', 505, 30), ('NIF', 'IFZ', 502, 9), ('Apellidos y nombre', 'Abizenak eta izena', 503, 60),
        ('Forma de pago', 'Ordainketa-modua', 508, 60), ('Resultado', 'Emaitza', 509, 19), ('Versión', 'Bertsioa', 519, 17),
    ]
    y = 1600
    for cas, eus, contador, num in filas:
        p.texto(300, y, cas, eus, tam=140)
        p.campo(3000, y - 150, contador, num)
        y += 500
    return p


def listado():
    p = Pagina('13003', 50, 'Listado de la presentación por Internet', 'Interneteko aurkezpenaren zerrenda',
               'ADM=N', especial='L', vital='S')
    p.marco(150, 150, ANCHO - 300, 900, grosor=20)
    p.texto(300, 500, 'Modelo 130 - Presentación por Internet', '130 eredua - Interneteko aurkezpena', tam=260, negrita=True)
    p.texto(300, 850, 'Declaraciones del fichero', 'Fitxategiko aitorpenak', tam=170)
    p.texto(300, 1400, 'Fichero', 'Fitxategia', tam=140)
    p.campo(1500, 1250, 515, 60)
    columnas = [
        ('Nº', 'Zk.', 513, 4, 200), ('NIF', 'IFZ', 502, 9, 700), ('Apellidos y nombre', 'Abizenak eta izena', 503, 40, 1750),
        ('Forma de pago', 'Ordainketa-modua', 508, 29, 5750), ('Resultado', 'Emaitza', 509, 14, 8650),
        ('T', 'M', 510, 1, 10100),
    ]
    y0 = 2000
    for cas, eus, contador, num, x in columnas:
        p.texto(x, y0, cas, eus, tam=120, negrita=True)
        p.campos.append((x, y0 + 150, contador, num, 'TXT', 'D' if contador == 509 else 'I', 'S', 'LISTADO_INTERNET', 'DETALLE'))
    p.linea(150, y0 + 60, ANCHO - 150, y0 + 60)
    filas, salto = 40, 320
    for i in range(filas):
        yy = y0 + 150 + i * salto
        p.linea(150, yy + LINEA + 70, ANCHO - 150, yy + LINEA + 70, grosor=4)
    p.listas.append(('LISTADO_INTERNET', filas, salto))
    return p


def sql(paginas):
    out = []
    out.append("INSERT OR REPLACE INTO MI_DEFIMP_DOCUMENTOS (ID_DOCUMENTO, DES_CAS, DES_EUS, MARCAS) VALUES\n"
               "  ('130', 'Modelo 130', '130 eredua', 'ADM,NET');")
    filas = []
    for p in paginas:
        filas.append(f"  ('130', '{p.codigo}', {p.orden}, '{p.des[0]}', '{p.des[1]}', '{p.fichero('C')}', "
                     f"'{p.fichero('E')}', '{p.orden // 10}', '', '', '', '{p.especial}', '{p.vital}', '', "
                     f"'{p.inicio}', '{p.marcas}')")
    out.append("INSERT OR REPLACE INTO MI_DEFIMP_PAGINAS (ID_DOCUMENTO, ID_PAGINA, ORDEN, DES_CAS, DES_EUS, FIC_CAS,\n"
               "  FIC_EUS, NUM_HOJA, ID_PAG_FTO_COMUN, ORIENTACION, ANEXO, ESPECIAL, VITAL, TAG, INICIO_DECLARACION,\n"
               "  MARCAS) VALUES\n" + ',\n'.join(filas) + ';')
    filas, contadores = [], set()
    for p in paginas:
        for px, py, contador, num, tipo, alin, vital, lst, lst_tipo in p.campos:
            contadores.add(contador)
            filas.append(f"  ('130', '{p.codigo}', {px}, {py}, {contador}, {num}, '{tipo}', '{alin}', '{vital}', '', '', "
                         f"'{lst}', '', '{lst_tipo}', '')")
    out.append("INSERT INTO MI_DEFIMP_CAMPOS (ID_DOCUMENTO, ID_PAGINA, PX, PY, CONTADORPARTIDA, NUM, TIPO, ALINEACION,\n"
               "  VITAL, TABLA, TAG, LST_ID, LST_VITAL, LST_TIPO, LST_FTO_COMUN) VALUES\n" + ',\n'.join(filas) + ';')
    partidas = {c: 0 for c in contadores}
    tipos = {c: 'TX' for c in contadores}
    for _, _, cajas in GRUPOS:
        for casilla, contador, _, _, _, clase in cajas:
            partidas[contador] = casilla
            tipos[contador] = {'IMP': 'IM', 'POR': 'PR', 'ANIO': 'N0'}[clase]
    filas = [f"  ({c}, {partidas[c]}, '{tipos[c]}')" for c in sorted(contadores)]
    out.append("INSERT OR REPLACE INTO [PARTIDAS MAESTRO] (CONTADOR, PARTIDA, TIPO) VALUES\n" + ',\n'.join(filas) + ';')
    filas = []
    for p in paginas:
        for ident, lineas, salto in p.listas:
            filas.append(f"  ('130', '{p.codigo}', '{ident}', 0, {lineas}, {salto}, '', '', 0, 0, 0, 0, 0, 'SIMPLE', '')")
    out.append("INSERT OR REPLACE INTO MI_DEFIMP_LISTAS (ID_DOCUMENTO, ID_PAGINA, ID_LISTA, CONTADOR, NUM_LINEAS, SALTO,\n"
               "  ORIENTACION, ID_PAGINA_ADICIONAL, ADI_PX, ADI_PY, ADI_NUM_LINEAS, SUBL_NUMERO, SUBL_SALTO, SUBL_TIPO,\n"
               "  CAMPO_LIBRE) VALUES\n" + ',\n'.join(filas) + ';')
    out.append("INSERT OR REPLACE INTO MI_BIBLIOTECAS_PDF_MAESTRO (CODIGO, DESCRIPCION, BIBLIOTECA_PDF,\n"
               "  DESA_CARPETA_BIBLIOTECA_PDF) VALUES\n  ('DO14', 'Impresos del modelo 130', '_WMF', '');")
    ficheros = [p.fichero(i) for p in paginas for i in 'CE']
    filas = [f"  ('DO14', {n}, '{f}')" for n, f in enumerate(ficheros, 1)]
    out.append("INSERT INTO MI_BIBLIOTECAS_PDF_METAFILES (BIBLIOTECA, NUM_PAGINA, FICHERO_WMF) VALUES\n"
               + ',\n'.join(filas) + ';')
    return '\n\n'.join(out) + '\n'


def main():
    paginas = [
        formulario('13001', 10, 'Ejemplar para la Administración', 'Administrazioarentzako alea', 'ADM=S', 'S', True),
        formulario('13011', 20, 'Ejemplar para el interesado', 'Interesdunarentzako alea', 'ADM=N,NET=N', '', False),
        formulario('13021', 30, 'Ejemplar para el interesado (Internet)', 'Interesdunarentzako alea (Internet)',
                   'ADM=N,NET=S', '', False),
        resumen(),
        listado(),
    ]
    os.makedirs(WMF, exist_ok=True)
    for p in paginas:
        p.escribir()
    datos = os.path.join(AQUI, '..', '..', 'data', 'DU130R14', 'modulo_impresion.sql')
    with open(datos, encoding='utf-8') as f:
        texto = f.read()
    inicio, fin = '-- >>> documento 130\n', '-- <<< documento 130'
    a = texto.index(inicio) + len(inicio)
    b = texto.index(fin)
    with open(datos, 'w', encoding='utf-8') as f:
        f.write(texto[:a] + sql(paginas) + texto[b:])


if __name__ == '__main__':
    main()
