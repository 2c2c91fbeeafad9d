-- The declarants' windows: the declarant list, the declarant window and the
-- NIF change window, with their captions, the declarant window's bindings and
-- formats, the list's columns and the messages these windows and the
-- declarant record show.

INSERT INTO MENSAJES (OBJETO, CODIGO, TXT_CAS, TXT_EUS) VALUES
  ('PAN', 2,  '¿Desea borrar el declarante seleccionado? Sus declaraciones no se borran.',
              'Hautatutako aitortzailea ezabatu nahi duzu? Bere aitorpenak ez dira ezabatzen.'),
  ('PAN', 6,  'Hay otros puestos trabajando con el programa. Para modificar el NIF todos deben salir del programa.',
              'Beste lanpostu batzuk programarekin ari dira. IFZ aldatzeko denek programatik irten behar dute.'),
  ('PAN', 10, 'Borrar declarante', 'Aitortzailea ezabatu'),
  ('PAN', 19, 'El declarante está siendo utilizado en otro puesto. Inténtelo más tarde.',
              'Aitortzailea beste lanpostu batean erabiltzen ari dira. Saiatu geroago.'),
  ('PAN', 21, 'El declarante ya no existe; se actualiza la lista.',
              'Aitortzailea jada ez dago; zerrenda eguneratzen da.'),
  ('PAN', 53, 'Declarantes: ', 'Aitortzaileak: '),
  ('PAN', 70, 'El NIF X0000000T está reservado y no se puede asignar a un declarante.',
              'X0000000T IFZ erreserbatuta dago eta ezin zaio aitortzaile bati esleitu.'),
  ('CLS', 3,  'Ya existe un declarante con este NIF.', 'Badago IFZ hori duen aitortzaile bat.'),
  ('VAL', 7,  'El NIF no es correcto.', 'IFZ ez da zuzena.'),
  ('VAL', 19, 'El NIF nuevo es igual al actual; no se ha modificado.',
              'IFZ berria oraingoaren berdina da; ez da aldatu.'),
  ('NIF', 1,  'El NIF nuevo ya pertenece a:', 'IFZ berria honena da jada:'),
  ('NIF', 2,  '¿Desea continuar?', 'Jarraitu nahi duzu?'),
  ('LON', 1,  'NIF %1: «%2» tiene %3 caracteres y su campo admite %4.',
              'IFZ %1: «%2» datuak %3 karaktere ditu eta bere eremuak %4 onartzen ditu.'),
  ('LON', 2,  'No se han recuperado del ejercicio anterior estos declarantes, porque tienen un dato más largo que su campo, que se cortaría:',
              'Aitortzaile hauek ez dira aurreko ekitalditik berreskuratu, bere eremua baino luzeagoa den datu bat dutelako, eta moztu egingo litzateke:'),
  ('LON', 3,  'No se recuperarán los datos: la copia de seguridad tiene datos más largos que sus campos, que se cortarían:',
              'Ez dira datuak berreskuratuko: segurtasun-kopiak bere eremuak baino luzeagoak diren datuak ditu, eta moztu egingo lirateke:'),
  ('LON', 4,  'No se ha modificado el NIF: un dato que pasaría al NIF nuevo es más largo que su campo y se cortaría. Corríjalo antes en la ventana del declarante:',
              'Ez da IFZ aldatu: IFZ berrira igaroko litzatekeen datu bat bere eremua baino luzeagoa da, eta moztu egingo litzateke. Zuzendu lehenago aitortzailearen leihoan:'),
  ('LON', 5,  'Los datos guardados de este declarante tienen un dato más largo que su campo; la casilla muestra solo su principio y no se guardará cortado sin preguntarle:',
              'Aitortzaile honen gordetako datu bat bere eremua baino luzeagoa da; laukiak hasiera baino ez du erakusten, eta ez da moztuta gordeko zuri galdetu gabe:'),
  ('LON', 6,  'El dato «%1» guardado tiene %2 caracteres y su campo admite %3; la casilla muestra los %3 primeros. ¿Desea guardar solo esos?',
              'Gordetako «%1» datuak %2 karaktere ditu eta bere eremuak %3 onartzen ditu; laukiak lehen %3ak erakusten ditu. Horiek bakarrik gorde nahi dituzu?'),
  ('LON', 7,  'No se ha pegado el texto: con él la casilla tendría %1 caracteres, y admite %2.',
              'Ez da testua itsatsi: harekin laukiak %1 karaktere izango lituzke, eta %2 onartzen ditu.');

INSERT INTO INTERFACES_PAN_FORMATOS (FORMATO, FORMATO_GENERICO, MAYUSCULAS, CUALQUIER_CARACTER,
  ALFABETICOS, DIGITOS, ESPACIOS, OTROS_CARACTERES) VALUES
  ('DCL_NIF',    'TEXTO', 'S', 'N', 'S', 'S', 'N', ''),
  ('DCL_NOMBRE', 'TEXTO', 'S', 'S', 'N', 'N', 'N', ''),
  ('DCL_DIGITOS','TEXTO', 'N', 'N', 'N', 'S', 'N', '');

INSERT INTO INTERFACES_PAN (PANTALLA, OBJETO, PROPIEDAD, CONTROL, INDICE, TIPOCONTROL, FORMATO, ALINEACION) VALUES
  ('F_DECLARANTE', 'DECLARANTE', 'NIF',       'txt', 0,  'CUSTOM_TEXTBOX', 'DCL_NIF',     ''),
  ('F_DECLARANTE', 'DECLARANTE', 'NOMBRE',    'txt', 1,  'CUSTOM_TEXTBOX', 'DCL_NOMBRE',  ''),
  ('F_DECLARANTE', 'DECLARANTE', 'CODIBAN_1', 'txt', 2,  'CUSTOM_TEXTBOX', 'DCL_DIGITOS', ''),
  ('F_DECLARANTE', 'DECLARANTE', 'CODIBAN_2', 'txt', 3,  'CUSTOM_TEXTBOX', 'DCL_DIGITOS', ''),
  ('F_DECLARANTE', 'DECLARANTE', 'CODIBAN_3', 'txt', 4,  'CUSTOM_TEXTBOX', 'DCL_DIGITOS', ''),
  ('F_DECLARANTE', 'DECLARANTE', 'CODIBAN_4', 'txt', 5,  'CUSTOM_TEXTBOX', 'DCL_DIGITOS', ''),
  ('F_DECLARANTE', 'DECLARANTE', 'CODIBAN_5', 'txt', 6,  'CUSTOM_TEXTBOX', 'DCL_DIGITOS', ''),
  ('F_DECLARANTE', 'DECLARANTE', 'CODIBAN_6', 'txt', 7,  'CUSTOM_TEXTBOX', 'DCL_DIGITOS', ''),
  ('F_DECLARANTE', 'DECLARANTE', 'ENTIDAD',   'txt', 14, 'CUSTOM_TEXTBOX', 'DCL_DIGITOS', ''),
  ('F_DECLARANTE', 'DECLARANTE', 'SUCURSAL',  'txt', 15, 'CUSTOM_TEXTBOX', 'DCL_DIGITOS', ''),
  ('F_DECLARANTE', 'DECLARANTE', 'DC',        'txt', 16, 'CUSTOM_TEXTBOX', 'DCL_DIGITOS', ''),
  ('F_DECLARANTE', 'DECLARANTE', 'CUENTA',    'txt', 17, 'CUSTOM_TEXTBOX', 'DCL_DIGITOS', '');

INSERT INTO DEFINICIONES_PAN (PANTALLA, CONTROL, INDICE, DES_CAS, DES_EUS, TIPOCONTROL) VALUES
  ('F_DECLARANTE_LISTA', 'F_DECLARANTE_LISTA', -1, 'Declarantes', 'Aitortzaileak', 'FORM'),
  ('F_DECLARANTE_LISTA', 'lblTitulo', 0, 'Lista de Declarantes', 'Aitortzaileen zerrenda', 'LABEL'),
  ('F_DECLARANTE_LISTA', 'cmd', 0, '&Nuevo', '&Berria', 'BOTON'),
  ('F_DECLARANTE_LISTA', 'cmd', 1, '&Modificar', '&Aldatu', 'BOTON'),
  ('F_DECLARANTE_LISTA', 'cmd', 2, '&Borrar', '&Ezabatu', 'BOTON'),
  ('F_DECLARANTE_LISTA', 'cmd', 3, '&Declaraciones', 'A&itorpenak', 'BOTON'),
  ('F_DECLARANTE_LISTA', 'cmd', 4, '&Salir', '&Irten', 'BOTON'),
  ('F_DECLARANTE_LISTA', 'cmd', 5, 'Modificar &Nif', '&IFZ aldatu', 'BOTON'),
  ('F_DECLARANTE_LISTA', 'cmd', 6, '&Otras Opciones', '&Beste aukerak', 'BOTON'),
  ('F_DECLARANTE_LISTA', 'mnuDAdjuntos', 1, 'Rectificación', 'Zuzenketa', 'MENU'),
  ('F_DECLARANTE_LISTA', 'mnuDAdjuntos', 2, 'Contestación a requerimiento', 'Errekerimenduari erantzuna', 'MENU'),
  ('F_DECLARANTE_LISTA', 'mnuDAdjuntos', 3, 'Recurso de reposición', 'Berraztertzeko errekurtsoa', 'MENU'),
  ('F_DECLARANTE', 'F_DECLARANTE', -1, 'Declarante', 'Aitortzailea', 'FORM'),
  ('F_DECLARANTE', 'lblTitulo', 0, 'Datos del declarante', 'Aitortzailearen datuak', 'LABEL'),
  ('F_DECLARANTE', 'lbl', 0, 'Nif', 'IFZ', 'LABEL'),
  ('F_DECLARANTE', 'lbl', 1, 'Apellidos y Nombre o Razón Social', 'Abizenak eta izena edo sozietatearen izena', 'LABEL'),
  ('F_DECLARANTE', 'lbl', 2, 'IBAN:', 'IBAN:', 'LABEL'),
  ('F_DECLARANTE', 'lbl', 3, 'Entidad', 'Entitatea', 'LABEL'),
  ('F_DECLARANTE', 'lbl', 4, 'Sucursal', 'Bulegoa', 'LABEL'),
  ('F_DECLARANTE', 'lbl', 5, 'D.C.', 'K.D.', 'LABEL'),
  ('F_DECLARANTE', 'lbl', 6, 'Número de cuenta', 'Kontu-zenbakia', 'LABEL'),
  ('F_DECLARANTE', 'lbl', 14, 'Solo se podrán domiciliar las declaraciones presentadas a través de internet',
                              'Interneten bidez aurkeztutako aitorpenak soilik helbideratu ahal izango dira', 'LABEL'),
  ('F_DECLARANTE', 'fra', 1, 'Cuenta bancaria', 'Banku-kontua', 'FRAME'),
  ('F_DECLARANTE', 'cmd', 0, '&Aceptar', '&Onartu', 'BOTON'),
  ('F_DECLARANTE', 'cmd', 1, '&Cancelar', '&Utzi', 'BOTON'),
  ('F_NIF', 'F_NIF', -1, 'Modificar Nif', 'IFZ aldatu', 'FORM'),
  ('F_NIF', 'Lbl', 1, 'Introduzca el nuevo Nif', 'Idatzi IFZ berria', 'LABEL'),
  ('F_NIF', 'Lbl', 0, 'Nif', 'IFZ', 'LABEL'),
  ('F_NIF', 'Cmd', 0, '&Aceptar', '&Onartu', 'BOTON'),
  ('F_NIF', 'Cmd', 1, '&Cancelar', '&Utzi', 'BOTON');

INSERT INTO DefGListas (dgNombre, dgPosicion, dgAlineacion, dgMaxLong, dgAncho, dgOrigenDato, dgTipoDato,
  dgTabla, dgClave, dgTextoCAS, dgTextoEUS) VALUES
  ('LST01_ITEM', 1, 'I', 9,   1500, 'C010_NIF',    'STR', 'LST01_DECLARANTES', 'X', 'NIF', 'IFZ'),
  ('LST01_ITEM', 2, 'I', 60,  5500, 'C020_NOMBRE', 'STR', 'LST01_DECLARANTES', '',  'Apellidos y nombre o razón social',
                                                                                      'Abizenak eta izena edo sozietatearen izena');
