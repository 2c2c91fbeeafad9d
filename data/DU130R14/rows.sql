-- Definitions database of the main program: the rows.

INSERT INTO MAESTRO_OBJETOS (OBJETO, DES_CAS, DES_EUS, ORDEN) VALUES
  ('DECLARANTE', 'Declarante', 'Aitorpena egiten duena', 1),
  ('DEC130', 'Declaración modelo 130', '130 ereduko aitorpena', 2);

-- Codes in their text order are the periods' order.
INSERT INTO LISTA_PERIODOS (CODIGO, TXTCAS, TXTEUS) VALUES
  ('1T', 'Primer trimestre', 'Lehen hiruhilekoa'),
  ('2T', 'Segundo trimestre', 'Bigarren hiruhilekoa'),
  ('3T', 'Tercer trimestre', 'Hirugarren hiruhilekoa'),
  ('4T', 'Cuarto trimestre', 'Laugarren hiruhilekoa');

INSERT INTO LISTA_MESES (CODIGO, TXT_CAS, TXT_EUS) VALUES
  ('01', 'Enero', 'Urtarrila'),
  ('02', 'Febrero', 'Otsaila'),
  ('03', 'Marzo', 'Martxoa'),
  ('04', 'Abril', 'Apirila'),
  ('05', 'Mayo', 'Maiatza'),
  ('06', 'Junio', 'Ekaina'),
  ('07', 'Julio', 'Uztaila'),
  ('08', 'Agosto', 'Abuztua'),
  ('09', 'Septiembre', 'Iraila'),
  ('10', 'Octubre', 'Urria'),
  ('11', 'Noviembre', 'Azaroa'),
  ('12', 'Diciembre', 'Abendua');

-- The business objects of the main program. Counters feed the data file of
-- the print module (in blocks: DECLARANTE 1-99, DEC130 101-299, OTROS 301-)
-- and are distinct over the three objects; box numbers follow the form.
-- Only the properties that always hold a value are mandatory: a zero number
-- counts as empty, so no amount, year or counter is.
INSERT INTO OBJETOS (OBJETO, ORDEN, CAMPO, DES_CAS, DES_EUS, TIPO, OBLIGATORIO, VAL_DEF, NUM, TAG,
                     CONTADOR, PARTIDA, TIPO_DATO, DECIMALES) VALUES
  ('DECLARANTE', 1, 'NIF', 'NIF', 'IFZ', 'STR', 'S', '', 9, '', 1, 0, 'TEXTO', 0),
  ('DECLARANTE', 2, 'NOMBRE', 'Apellidos y nombre o razón social', 'Abizenak eta izena edo sozietatearen izena',
   'STR', 'S', '', 60, '', 2, 0, 'TEXTO', 0),
  ('DECLARANTE', 3, 'CODIBAN', 'IBAN', 'IBAN', 'STR', 'N', '', 24, '', 3, 0, 'TEXTO', 0),
  ('DECLARANTE', 4, 'CODIBAN_1', 'IBAN: dígitos de control', 'IBAN: kontrol-digituak', 'STR', 'N', '', 2, '', 11, 0, 'TEXTO', 0),
  ('DECLARANTE', 5, 'CODIBAN_2', 'IBAN: entidad', 'IBAN: entitatea', 'STR', 'N', '', 4, '', 12, 0, 'TEXTO', 0),
  ('DECLARANTE', 6, 'CODIBAN_3', 'IBAN: sucursal', 'IBAN: bulegoa', 'STR', 'N', '', 4, '', 13, 0, 'TEXTO', 0),
  ('DECLARANTE', 7, 'CODIBAN_4', 'IBAN: dígitos de control y cuenta', 'IBAN: kontrol-digituak eta kontua', 'STR', 'N', '', 4, '', 14, 0, 'TEXTO', 0),
  ('DECLARANTE', 8, 'CODIBAN_5', 'IBAN: número de cuenta', 'IBAN: kontu-zenbakia', 'STR', 'N', '', 4, '', 15, 0, 'TEXTO', 0),
  ('DECLARANTE', 9, 'CODIBAN_6', 'IBAN: número de cuenta (final)', 'IBAN: kontu-zenbakia (amaiera)', 'STR', 'N', '', 4, '', 16, 0, 'TEXTO', 0),
  ('DECLARANTE', 10, 'ENTIDAD', 'Entidad', 'Entitatea', 'STR', 'N', '', 4, '', 21, 0, 'TEXTO', 0),
  ('DECLARANTE', 11, 'SUCURSAL', 'Sucursal', 'Bulegoa', 'STR', 'N', '', 4, '', 22, 0, 'TEXTO', 0),
  ('DECLARANTE', 12, 'DC', 'Dígitos de control', 'Kontrol-digituak', 'STR', 'N', '', 2, '', 23, 0, 'TEXTO', 0),
  ('DECLARANTE', 13, 'CUENTA', 'Número de cuenta', 'Kontu-zenbakia', 'STR', 'N', '', 10, '', 24, 0, 'TEXTO', 0),
  -- Not kept by this program; it gives the print module's declarant record
  -- its field, and that record is written only when it holds something.
  ('DECLARANTE', 14, 'TELEFONO', 'Teléfono', 'Telefonoa', 'STR', 'N', '', 15, '', 4, 0, 'TEXTO', 0),

  -- The declaration: its key and marks, then the groups in the order of their
  -- boxes (general regime 1-4, agriculture 5-8, direct estimation 9-12,
  -- negative return 15-18, wholesalers 19-20), the total (28), and its own
  -- bank data. The derived boxes are protected: every recalculation rewrites
  -- them. The percentages start at their lowest accepted value.
  ('DEC130', 1, 'EJERCICIO', 'Ejercicio', 'Ekitaldia', 'LNG', 'S', '', 4, '', 101, 0, 'ENTERO', 0),
  ('DEC130', 2, 'PERIODO', 'Periodo', 'Aldia', 'STR', 'S', '', 2, '', 102, 0, 'TEXTO', 0),
  ('DEC130', 3, 'CONTADOR', 'Número de declaración', 'Aitorpen-zenbakia', 'LNG', 'N', '', 9, '', 0, 0, 'ENTERO', 0),
  ('DEC130', 4, 'DES_PERIODO', 'Descripción del periodo', 'Aldiaren deskribapena', 'STR', 'N', '', 40, '', 0, 0, 'TEXTO', 0),
  ('DEC130', 5, 'IDIOMA', 'Idioma', 'Hizkuntza', 'STR', 'N', '', 1, '', 103, 0, 'TEXTO', 0),
  ('DEC130', 6, 'COMPLEMENTARIA', 'Declaración complementaria', 'Aitorpen osagarria', 'STR', 'N', 'N', 1, '', 104, 0, 'TEXTO', 0),
  ('DEC130', 7, 'DEUDA', 'Reconocimiento de deuda', 'Zorra onartzea', 'STR', 'N', 'N', 1, '', 105, 0, 'TEXTO', 0),
  ('DEC130', 8, 'APLAZAMIENTO', 'Solicitud de aplazamiento', 'Gibelatze-eskaera', 'STR', 'N', 'N', 1, '', 106, 0, 'TEXTO', 0),
  ('DEC130', 10, 'GP1_ANIO', 'Año del rendimiento neto (régimen general)', 'Etekin garbiaren urtea (erregimen orokorra)',
   'LNG', 'N', '', 4, 'PROTEGIDO', 110, 13, 'ENTERO', 0),
  ('DEC130', 11, 'GP1_RENDIMIENTO', 'Rendimiento neto del penúltimo año (régimen general)',
   'Azken-aurreko urteko etekin garbia (erregimen orokorra)', 'CUR', 'N', '', 14, '', 111, 1, 'IMPORTE', 2),
  ('DEC130', 12, 'GP1_PORCENTAJE', 'Porcentaje (régimen general)', 'Ehunekoa (erregimen orokorra)',
   'CUR', 'N', '5', 6, '%', 112, 21, 'PORCENTAJE', 2),
  ('DEC130', 13, 'GP1_IMPORTE_PF', 'Importe del pago fraccionado (régimen general)',
   'Zatikako ordainketaren zenbatekoa (erregimen orokorra)', 'CUR', 'N', '', 14, 'PROTEGIDO', 113, 2, 'IMPORTE', 2),
  ('DEC130', 14, 'GP1_RETENCION', 'Retenciones e ingresos a cuenta del penúltimo año (régimen general)',
   'Azken-aurreko urteko atxikipenak eta konturako sarrerak (erregimen orokorra)', 'CUR', 'N', '', 14, '', 114, 3, 'IMPORTE', 2),
  ('DEC130', 15, 'GP1_CUOTA', 'Cuota a ingresar (régimen general)', 'Sartu beharreko kuota (erregimen orokorra)',
   'CUR', 'N', '', 14, 'PROTEGIDO', 115, 4, 'IMPORTE', 2),
  ('DEC130', 20, 'GP5_RENDIMIENTO', 'Volumen de ventas o ingresos del trimestre (actividades agrícolas, ganaderas, forestales y pesqueras)',
   'Hiruhilekoko salmenten edo sarreren bolumena (nekazaritza, abeltzaintza, basogintza eta arrantza)', 'CUR', 'N', '', 14, '', 121, 5, 'IMPORTE', 2),
  ('DEC130', 21, 'GP5_PORCENTAJE', 'Porcentaje (actividades agrícolas, ganaderas, forestales y pesqueras)',
   'Ehunekoa (nekazaritza, abeltzaintza, basogintza eta arrantza)', 'CUR', 'N', '2', 6, '%', 122, 23, 'PORCENTAJE', 2),
  ('DEC130', 22, 'GP5_IMPORTE_PF', 'Importe del pago fraccionado (actividades agrícolas, ganaderas, forestales y pesqueras)',
   'Zatikako ordainketaren zenbatekoa (nekazaritza, abeltzaintza, basogintza eta arrantza)', 'CUR', 'N', '', 14, 'PROTEGIDO', 123, 6, 'IMPORTE', 2),
  ('DEC130', 23, 'GP5_RETENCION', 'Retenciones e ingresos a cuenta del trimestre (actividades agrícolas, ganaderas, forestales y pesqueras)',
   'Hiruhilekoko atxikipenak eta konturako sarrerak (nekazaritza, abeltzaintza, basogintza eta arrantza)', 'CUR', 'N', '', 14, '', 124, 7, 'IMPORTE', 2),
  ('DEC130', 24, 'GP5_CUOTA', 'Cuota a ingresar (actividades agrícolas, ganaderas, forestales y pesqueras)',
   'Sartu beharreko kuota (nekazaritza, abeltzaintza, basogintza eta arrantza)', 'CUR', 'N', '', 14, 'PROTEGIDO', 125, 8, 'IMPORTE', 2),
  ('DEC130', 30, 'GP2_RENDIMIENTO', 'Rendimiento neto del trimestre (actividades económicas en estimación directa)',
   'Hiruhilekoko etekin garbia (zuzeneko zenbatespeneko jarduera ekonomikoak)', 'CUR', 'N', '', 14, '', 131, 9, 'IMPORTE', 2),
  ('DEC130', 31, 'GP2_PORCENTAJE', 'Porcentaje (actividades económicas en estimación directa)',
   'Ehunekoa (zuzeneko zenbatespeneko jarduera ekonomikoak)', 'CUR', 'N', '20', 6, '%', 132, 22, 'PORCENTAJE', 2),
  ('DEC130', 32, 'GP2_IMPORTE_PF', 'Importe del pago fraccionado (actividades económicas en estimación directa)',
   'Zatikako ordainketaren zenbatekoa (zuzeneko zenbatespeneko jarduera ekonomikoak)', 'CUR', 'N', '', 14, 'PROTEGIDO', 133, 10, 'IMPORTE', 2),
  ('DEC130', 33, 'GP2_RETENCION', 'Retenciones e ingresos a cuenta del trimestre (actividades económicas en estimación directa)',
   'Hiruhilekoko atxikipenak eta konturako sarrerak (zuzeneko zenbatespeneko jarduera ekonomikoak)', 'CUR', 'N', '', 14, '', 134, 11, 'IMPORTE', 2),
  ('DEC130', 34, 'GP2_CUOTA', 'Cuota a ingresar (actividades económicas en estimación directa)',
   'Sartu beharreko kuota (zuzeneko zenbatespeneko jarduera ekonomikoak)', 'CUR', 'N', '', 14, 'PROTEGIDO', 135, 12, 'IMPORTE', 2),
  ('DEC130', 40, 'GP7_RENDIMIENTO', 'Volumen de ventas o ingresos del penúltimo año (rendimiento neto negativo)',
   'Azken-aurreko urteko salmenten edo sarreren bolumena (etekin garbi negatiboa)', 'CUR', 'N', '', 14, '', 141, 15, 'IMPORTE', 2),
  ('DEC130', 41, 'GP7_PORCENTAJE', 'Porcentaje (rendimiento neto negativo)', 'Ehunekoa (etekin garbi negatiboa)',
   'CUR', 'N', '0.5', 6, '%', 142, 24, 'PORCENTAJE', 2),
  ('DEC130', 42, 'GP7_IMPORTE_PF', 'Importe del pago fraccionado (rendimiento neto negativo)',
   'Zatikako ordainketaren zenbatekoa (etekin garbi negatiboa)', 'CUR', 'N', '', 14, 'PROTEGIDO', 143, 16, 'IMPORTE', 2),
  ('DEC130', 43, 'GP7_RETENCION', 'Retenciones e ingresos a cuenta del penúltimo año (rendimiento neto negativo)',
   'Azken-aurreko urteko atxikipenak eta konturako sarrerak (etekin garbi negatiboa)', 'CUR', 'N', '', 14, '', 144, 17, 'IMPORTE', 2),
  ('DEC130', 44, 'GP7_CUOTA', 'Cuota a ingresar (rendimiento neto negativo)', 'Sartu beharreko kuota (etekin garbi negatiboa)',
   'CUR', 'N', '', 14, 'PROTEGIDO', 145, 18, 'IMPORTE', 2),
  ('DEC130', 50, 'GP8_RENDIMIENTO', 'Volumen de ventas o ingresos del penúltimo año (mayoristas)',
   'Azken-aurreko urteko salmenten edo sarreren bolumena (handizkariak)', 'CUR', 'N', '', 14, '', 151, 19, 'IMPORTE', 2),
  ('DEC130', 51, 'GP8_PORCENTAJE', 'Porcentaje (mayoristas)', 'Ehunekoa (handizkariak)',
   'CUR', 'N', '0.25', 6, '%', 152, 25, 'PORCENTAJE', 2),
  ('DEC130', 52, 'GP8_IMPORTE_PF', 'Importe del pago fraccionado (mayoristas)', 'Zatikako ordainketaren zenbatekoa (handizkariak)',
   'CUR', 'N', '', 14, 'PROTEGIDO', 153, 20, 'IMPORTE', 2),
  ('DEC130', 60, 'GP10_TOTAL', 'Total pago fraccionado', 'Zatikako ordainketa guztira',
   'CUR', 'N', '', 14, 'PROTEGIDO', 160, 28, 'IMPORTE', 2),
  ('DEC130', 70, 'ENTIDAD', 'Entidad', 'Entitatea', 'STR', 'N', '', 4, '', 171, 0, 'TEXTO', 0),
  ('DEC130', 71, 'SUCURSAL', 'Sucursal', 'Bulegoa', 'STR', 'N', '', 4, '', 172, 0, 'TEXTO', 0),
  ('DEC130', 72, 'DC', 'Dígitos de control', 'Kontrol-digituak', 'STR', 'N', '', 2, '', 173, 0, 'TEXTO', 0),
  ('DEC130', 73, 'CUENTA', 'Número de cuenta', 'Kontu-zenbakia', 'STR', 'N', '', 10, '', 174, 0, 'TEXTO', 0),
  ('DEC130', 74, 'CODIBAN', 'IBAN', 'IBAN', 'STR', 'N', '', 24, '', 175, 0, 'TEXTO', 0),

  -- Further values of a presentation run; never stored, never validated.
  ('OTROS', 1, 'MODELO', 'Modelo', 'Eredua', 'STR', 'N', '130', 3, '', 301, 0, 'TEXTO', 0),
  ('OTROS', 2, 'LOCALIDAD', 'Localidad', 'Herria', 'STR', 'N', '', 30, '', 302, 0, 'TEXTO', 0),
  ('OTROS', 3, 'DIA', 'Día', 'Eguna', 'STR', 'N', '', 2, '', 303, 0, 'TEXTO', 0),
  ('OTROS', 4, 'MES', 'Mes', 'Hilabetea', 'STR', 'N', '', 12, '', 304, 0, 'TEXTO', 0),
  ('OTROS', 5, 'ANYO', 'Año', 'Urtea', 'STR', 'N', '', 4, '', 305, 0, 'TEXTO', 0),
  ('OTROS', 6, 'PIE_PAG', 'Pie de página', 'Orri-oina', 'STR', 'N', '', 60, '', 306, 0, 'TEXTO', 0),
  ('OTROS', 7, 'REFERENCIA', 'Referencia', 'Erreferentzia', 'STR', 'N', '', 15, '', 307, 0, 'TEXTO', 0),

  -- A row of the declaration grid; its descriptions are the column headings.
  ('LST02_ITEM', 1, 'CONTADOR', 'Número', 'Zenbakia', 'LNG', 'N', '', 9, '', 0, 0, 'ENTERO', 0),
  ('LST02_ITEM', 2, 'NIF', 'NIF', 'IFZ', 'STR', 'N', '', 9, '', 0, 0, 'TEXTO', 0),
  ('LST02_ITEM', 3, 'PERIODO', 'Periodo', 'Aldia', 'STR', 'N', '', 2, '', 0, 0, 'TEXTO', 0),
  ('LST02_ITEM', 4, 'EJERCICIO', 'Ejercicio', 'Ekitaldia', 'LNG', 'N', '', 4, '', 0, 0, 'ENTERO', 0),
  ('LST02_ITEM', 5, 'DES_PERIODO_CAS', 'Periodo', 'Aldia', 'STR', 'N', '', 40, '', 0, 0, 'TEXTO', 0),
  ('LST02_ITEM', 6, 'DES_PERIODO_EUS', 'Periodo', 'Aldia', 'STR', 'N', '', 40, '', 0, 0, 'TEXTO', 0),
  ('LST02_ITEM', 7, 'GP10_TOTAL', 'Total pago fraccionado', 'Zatikako ordainketa guztira', 'CUR', 'N', '', 14, '', 0, 0, 'IMPORTE', 2),
  ('LST02_ITEM', 8, 'FECHA', 'Fecha de presentación', 'Aurkezpen-data', 'STR', 'N', '', 10, '', 0, 0, 'TEXTO', 0);

-- The findings of the declarant and declaration checks. Every one is grave:
-- only grave errors are shown. Each text follows the line that names the
-- field ("Campo: ..."), or "Error:" for the declaration as a whole.
INSERT INTO LISTA_ERRORES (CODIGO, TXT_CAS, TXT_EUS, TIPO, ORDEN) VALUES
  (1, 'Este dato es obligatorio.', 'Datu hau derrigorrezkoa da.', 'GRAVE', 10),
  (2, 'El porcentaje es inferior al mínimo permitido.', 'Ehunekoa baimendutako gutxienekoa baino txikiagoa da.', 'GRAVE', 20),
  (3, 'Escriba los apellidos y el nombre completos, o la razón social.',
   'Idatzi abizen eta izen osoak, edo sozietatearen izena.', 'GRAVE', 30),
  (4, 'El porcentaje no puede ser superior a 100.', 'Ehunekoa ezin da 100 baino handiagoa izan.', 'GRAVE', 40),
  (5, 'El dato es más largo de lo que admite el campo.', 'Datua eremuak onartzen duena baino luzeagoa da.', 'GRAVE', 50),
  (7, 'El NIF no es correcto.', 'IFZa ez da zuzena.', 'GRAVE', 70),
  (8, 'El NIF no corresponde a una persona física.', 'IFZa ez dagokio pertsona fisiko bati.', 'GRAVE', 80),
  (9, 'Los datos bancarios no son correctos.', 'Banku-datuak ez dira zuzenak.', 'GRAVE', 90),
  (16, 'El importe supera el máximo que admite la casilla.', 'Zenbatekoak laukiak onartzen duen gehienekoa gainditzen du.', 'GRAVE', 160),
  (18, 'La declaración no tiene ningún importe distinto de cero.', 'Aitorpenak ez du zero ez den zenbatekorik.', 'GRAVE', 180);

-- The SQL connections of the main program to the user database. Each covers
-- one table or view. The declaration's own connection leaves out its bank
-- data and presentation stamp: the window saves a fresh instance in which
-- they are empty, and they are written only by their own statements.
INSERT INTO INTERFACES_BAS (CONEXION, TABLA, CAMPO, CLAVE, OBJETO, PROPIEDAD, TIPO_BAS) VALUES
  ('DATOS_PERSONA', 'PERSONAS', 'NIF', 'S', 'DECLARANTE', 'NIF', 'TXT'),
  ('DATOS_PERSONA', 'PERSONAS', 'NOMBRE', 'N', 'DECLARANTE', 'NOMBRE', 'TXT'),

  ('DATOS_DECLARANTE', 'DECLARANTES', 'NIF', 'S', 'DECLARANTE', 'NIF', 'TXT'),
  ('DATOS_DECLARANTE', 'DECLARANTES', 'ENTIDAD', 'N', 'DECLARANTE', 'ENTIDAD', 'TXT'),
  ('DATOS_DECLARANTE', 'DECLARANTES', 'SUCURSAL', 'N', 'DECLARANTE', 'SUCURSAL', 'TXT'),
  ('DATOS_DECLARANTE', 'DECLARANTES', 'DC', 'N', 'DECLARANTE', 'DC', 'TXT'),
  ('DATOS_DECLARANTE', 'DECLARANTES', 'CUENTA', 'N', 'DECLARANTE', 'CUENTA', 'TXT'),
  ('DATOS_DECLARANTE', 'DECLARANTES', 'CODIBAN', 'N', 'DECLARANTE', 'CODIBAN', 'TXT'),

  ('DATOS_DEC130', 'DECLARACION 130', 'NIF', 'S', 'DECLARANTE', 'NIF', 'TXT'),
  ('DATOS_DEC130', 'DECLARACION 130', 'EJERCICIO', 'S', 'DEC130', 'EJERCICIO', 'NUM'),
  ('DATOS_DEC130', 'DECLARACION 130', 'PERIODO', 'S', 'DEC130', 'PERIODO', 'TXT'),
  ('DATOS_DEC130', 'DECLARACION 130', 'CONTADOR', 'S', 'DEC130', 'CONTADOR', 'NUM'),
  ('DATOS_DEC130', 'DECLARACION 130', 'IDIOMA', 'N', 'DEC130', 'IDIOMA', 'TXT'),
  ('DATOS_DEC130', 'DECLARACION 130', 'COMPLEMENTARIA', 'N', 'DEC130', 'COMPLEMENTARIA', 'TXT'),
  ('DATOS_DEC130', 'DECLARACION 130', 'GP1_ANIO', 'N', 'DEC130', 'GP1_ANIO', 'NUM'),
  ('DATOS_DEC130', 'DECLARACION 130', 'GP1_RENDIMIENTO', 'N', 'DEC130', 'GP1_RENDIMIENTO', 'NUM'),
  ('DATOS_DEC130', 'DECLARACION 130', 'GP1_PORCENTAJE', 'N', 'DEC130', 'GP1_PORCENTAJE', 'NUM'),
  ('DATOS_DEC130', 'DECLARACION 130', 'GP1_IMPORTE_PF', 'N', 'DEC130', 'GP1_IMPORTE_PF', 'NUM'),
  ('DATOS_DEC130', 'DECLARACION 130', 'GP1_RETENCION', 'N', 'DEC130', 'GP1_RETENCION', 'NUM'),
  ('DATOS_DEC130', 'DECLARACION 130', 'GP1_CUOTA', 'N', 'DEC130', 'GP1_CUOTA', 'NUM'),
  ('DATOS_DEC130', 'DECLARACION 130', 'GP2_RENDIMIENTO', 'N', 'DEC130', 'GP2_RENDIMIENTO', 'NUM'),
  ('DATOS_DEC130', 'DECLARACION 130', 'GP2_PORCENTAJE', 'N', 'DEC130', 'GP2_PORCENTAJE', 'NUM'),
  ('DATOS_DEC130', 'DECLARACION 130', 'GP2_IMPORTE_PF', 'N', 'DEC130', 'GP2_IMPORTE_PF', 'NUM'),
  ('DATOS_DEC130', 'DECLARACION 130', 'GP2_RETENCION', 'N', 'DEC130', 'GP2_RETENCION', 'NUM'),
  ('DATOS_DEC130', 'DECLARACION 130', 'GP2_CUOTA', 'N', 'DEC130', 'GP2_CUOTA', 'NUM'),
  ('DATOS_DEC130', 'DECLARACION 130', 'GP5_RENDIMIENTO', 'N', 'DEC130', 'GP5_RENDIMIENTO', 'NUM'),
  ('DATOS_DEC130', 'DECLARACION 130', 'GP5_PORCENTAJE', 'N', 'DEC130', 'GP5_PORCENTAJE', 'NUM'),
  ('DATOS_DEC130', 'DECLARACION 130', 'GP5_IMPORTE_PF', 'N', 'DEC130', 'GP5_IMPORTE_PF', 'NUM'),
  ('DATOS_DEC130', 'DECLARACION 130', 'GP5_RETENCION', 'N', 'DEC130', 'GP5_RETENCION', 'NUM'),
  ('DATOS_DEC130', 'DECLARACION 130', 'GP5_CUOTA', 'N', 'DEC130', 'GP5_CUOTA', 'NUM'),
  ('DATOS_DEC130', 'DECLARACION 130', 'GP7_RENDIMIENTO', 'N', 'DEC130', 'GP7_RENDIMIENTO', 'NUM'),
  ('DATOS_DEC130', 'DECLARACION 130', 'GP7_PORCENTAJE', 'N', 'DEC130', 'GP7_PORCENTAJE', 'NUM'),
  ('DATOS_DEC130', 'DECLARACION 130', 'GP7_IMPORTE_PF', 'N', 'DEC130', 'GP7_IMPORTE_PF', 'NUM'),
  ('DATOS_DEC130', 'DECLARACION 130', 'GP7_RETENCION', 'N', 'DEC130', 'GP7_RETENCION', 'NUM'),
  ('DATOS_DEC130', 'DECLARACION 130', 'GP7_CUOTA', 'N', 'DEC130', 'GP7_CUOTA', 'NUM'),
  ('DATOS_DEC130', 'DECLARACION 130', 'GP8_RENDIMIENTO', 'N', 'DEC130', 'GP8_RENDIMIENTO', 'NUM'),
  ('DATOS_DEC130', 'DECLARACION 130', 'GP8_PORCENTAJE', 'N', 'DEC130', 'GP8_PORCENTAJE', 'NUM'),
  ('DATOS_DEC130', 'DECLARACION 130', 'GP8_IMPORTE_PF', 'N', 'DEC130', 'GP8_IMPORTE_PF', 'NUM'),
  ('DATOS_DEC130', 'DECLARACION 130', 'GP10_TOTAL', 'N', 'DEC130', 'GP10_TOTAL', 'NUM'),

  ('DATOS_BANCARIOS', 'DECLARACION 130', 'NIF', 'S', 'DECLARANTE', 'NIF', 'TXT'),
  ('DATOS_BANCARIOS', 'DECLARACION 130', 'EJERCICIO', 'S', 'DEC130', 'EJERCICIO', 'NUM'),
  ('DATOS_BANCARIOS', 'DECLARACION 130', 'PERIODO', 'S', 'DEC130', 'PERIODO', 'TXT'),
  ('DATOS_BANCARIOS', 'DECLARACION 130', 'CONTADOR', 'S', 'DEC130', 'CONTADOR', 'NUM'),
  ('DATOS_BANCARIOS', 'DECLARACION 130', 'ENTIDAD', 'N', 'DEC130', 'ENTIDAD', 'TXT'),
  ('DATOS_BANCARIOS', 'DECLARACION 130', 'SUCURSAL', 'N', 'DEC130', 'SUCURSAL', 'TXT'),
  ('DATOS_BANCARIOS', 'DECLARACION 130', 'DC', 'N', 'DEC130', 'DC', 'TXT'),
  ('DATOS_BANCARIOS', 'DECLARACION 130', 'CUENTA', 'N', 'DEC130', 'CUENTA', 'TXT'),
  ('DATOS_BANCARIOS', 'DECLARACION 130', 'CODIBAN', 'N', 'DEC130', 'CODIBAN', 'TXT'),

  ('LISTA_DECLARACIONES', 'LST02_DECLARACIONES', 'CONTADOR', 'S', 'LST02_ITEM', 'CONTADOR', 'NUM'),
  ('LISTA_DECLARACIONES', 'LST02_DECLARACIONES', 'NIF', 'N', 'LST02_ITEM', 'NIF', 'TXT'),
  ('LISTA_DECLARACIONES', 'LST02_DECLARACIONES', 'PERIODO', 'N', 'LST02_ITEM', 'PERIODO', 'TXT'),
  ('LISTA_DECLARACIONES', 'LST02_DECLARACIONES', 'EJERCICIO', 'N', 'LST02_ITEM', 'EJERCICIO', 'NUM'),
  ('LISTA_DECLARACIONES', 'LST02_DECLARACIONES', 'DES_PERIODO_CAS', 'N', 'LST02_ITEM', 'DES_PERIODO_CAS', 'TXT'),
  ('LISTA_DECLARACIONES', 'LST02_DECLARACIONES', 'DES_PERIODO_EUS', 'N', 'LST02_ITEM', 'DES_PERIODO_EUS', 'TXT'),
  ('LISTA_DECLARACIONES', 'LST02_DECLARACIONES', 'GP10_TOTAL', 'N', 'LST02_ITEM', 'GP10_TOTAL', 'NUM'),
  ('LISTA_DECLARACIONES', 'LST02_DECLARACIONES', 'FECHA', 'N', 'LST02_ITEM', 'FECHA', 'TXT');
