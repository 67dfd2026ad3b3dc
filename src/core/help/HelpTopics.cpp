/*
 * Holds the help texts, written in Italian, for every help topic and hands them out by Topic
 * value. Each builder in the unnamed namespace returns a fresh HelpTopic: a title, then its
 * paragraphs in display order. topic() picks the builder, title() and text() call topic() and keep
 * one part of the result, and joinParagraphs() turns the paragraph list into the single string the
 * help window shows. overview() reuses the archive and editor paragraphs, so those two builders
 * feed two topics. Nothing is cached, so every call rebuilds all the strings of the topic asked
 * for.
 */
#include "core/help/HelpTopics.h"

// The texts are written in UTF-8 and end up in QStrings as UTF-16. Each paragraph is one
// line of text; the help window wraps it.
namespace help {

namespace {

// Seven paragraphs, in this order: the two working areas of the start screen; the folder that
// holds archives, photos and attachments, and backing it up by copying it; naming a new archive
// and the characters refused; what an archive file holds; opening an archive from the alphabetical
// list; what deleting an archive removes and what it keeps; and the automatic backups, with their
// retention figures and their restore and undo buttons. overview() copies all seven right after
// its own opening paragraphs, so adding, removing or moving one here changes both topics.
HelpTopic archives()
{
    return {
        QStringLiteral("Creazione e apertura archivi"),
        {
            QStringLiteral(
                "La schermata di partenza del software dà accesso a due ambienti di lavoro: il primo permette "
                "di creare un nuovo archivio di figurine, mentre il secondo va usato per aprire e compilare "
                "un archivio esistente."),
            QStringLiteral("Tutti gli archivi di figurine si trovano nella cartella in cui è installato il programma "
                           "(normalmente la cartella Albumero nella cartella personale dell'utente), insieme alle foto "
                           "delle figurine, raccolte nella cartella Foto_Figurine, e ai file allegati alle schede, "
                           "raccolti nella cartella Documenti_Allegati. Per fare una copia di sicurezza dell'intera "
                           "collezione basta quindi copiare questa cartella su un altro disco o su una chiavetta USB; "
                           "per ripristinarla basta sovrascrivere la cartella del programma con la copia salvata."),
            QStringLiteral(
                "Per creare un nuovo album si fa clic su \"Crea nuovo archivio\", si scrive nell'apposita "
                "casella il nome completo dell'archivio e si conferma con il pulsante \"Applica e chiudi\". "
                "Il nome può contenere spazi, numeri e lettere accentate, ma non i caratteri che i nomi dei "
                "file non ammettono, come \\ / : * ? \" < >; se esiste già un archivio con lo stesso nome, il "
                "programma lo segnala e lascia intatto l'archivio esistente."),
            QStringLiteral("Ogni nuova collezione è un file con estensione ALB salvato nella cartella del programma e "
                           "può contenere un numero illimitato di schede, ciascuna con la foto del fronte e quella del "
                           "retro della figurina. Conviene dare all'archivio un nome che contenga parole chiave utili "
                           "a riconoscerlo a colpo d'occhio, ad esempio la stagione calcistica e il tipo di raccolta "
                           "(\"Campionato 1990-91\", \"Mondiali 1982\")."),
            QStringLiteral("Dopo aver premuto \"Applica e chiudi\" ricompare la schermata di partenza: con \"Apri "
                           "archivio esistente\" si vede l'elenco in ordine alfabetico di tutte le collezioni create, "
                           "con il loro numero, e per aprirne una basta selezionarla con un clic e premere il pulsante "
                           "\"Apri archivio\"."),
            QStringLiteral("L'icona del cestino elimina la collezione selezionata nell'elenco, dopo aver chiesto "
                           "conferma (il pulsante proposto è \"No\"): il file dell'archivio e le foto delle sue "
                           "figurine nella cartella Foto_Figurine vengono cancellati definitivamente e non potranno "
                           "più essere recuperati, così un nuovo archivio creato in seguito con lo stesso nome parte "
                           "senza foto. I file allegati restano invece nella cartella Documenti_Allegati, perché "
                           "possono servire anche alle schede di altre collezioni."),
            QStringLiteral("Prima di ogni modifica di molte schede (un'importazione da foglio di calcolo, "
                           "un'eliminazione), prima del primo salvataggio di ogni giorno e prima di eliminare un "
                           "archivio, il programma ne fa una copia di sicurezza compressa nella cartella "
                           "Copie_di_sicurezza: l'archivio, la sua numerazione e le colonne scelte all'ultima "
                           "importazione (e le foto, per un'eliminazione). Se la copia non può essere scritta, la "
                           "modifica non viene fatta. Si conservano le ultime 20 copie di ogni archivio e la prima "
                           "di ogni giorno per 30 giorni; le altre sono eliminate solo dopo che ne è stata scritta "
                           "una più recente. Il pulsante \"Copie di sicurezza\" dell'elenco degli archivi (e della "
                           "finestra della collezione) mostra le copie con data, operazione, schede e dimensione, e "
                           "lo spazio che occupano tutte insieme: \"Ripristina\" riporta l'archivio com'era (dopo aver "
                           "copiato lo stato attuale), \"Apri come nuovo archivio\" lo affianca all'archivio per "
                           "confrontarli, \"Elimina copia\" la cancella; un archivio eliminato resta nell'elenco "
                           "delle copie e può essere riportato. Subito dopo un'importazione o l'eliminazione di "
                           "una scheda, \"Annulla l'ultima operazione\" nella finestra della collezione (e, per "
                           "l'importazione, in quella dell'importazione) la annulla."),
        },
    };
}

// Ten paragraphs describing the card editor, in this order: what the app offers; the photos, the
// twenty fields, the required fields, the navigation arrows and deleting a card; the notes field;
// the for-sale flag and its summary; loading photos from disk or the webcam; how photos are
// scaled, enlarged and retouched; the slide show; attachments; the search window; and export,
// import, the collection window, preview and printing. overview() appends all ten after the
// archive paragraphs, so any edit here shows in both topics.
HelpTopic editor()
{
    // The figures in these texts, such as twenty fields, three attachments, ten search boxes and
    // six seconds per slide, are plain prose. Nothing here ties them to the code that provides
    // those features, so a change in that behaviour needs the matching sentence edited by hand.
    // Quoted button captions such as \"Salva\" use escaped quotes inside the literal.
    return {
        QStringLiteral("App Zuzavizu Dararuza"),
        {
            QStringLiteral("L'app Zuzavizu Dararuza consente di archiviare un numero illimitato di schede descrittive "
                           "delle figurine in ogni catalogo creato, di allegare file a ciascuna scheda, di tenere "
                           "traccia delle eventuali figurine in vendita, di effettuare ricerche nel database usando "
                           "uno o più chiavi, di visualizzare la scheda della figurina in anteprima o stamparla "
                           "direttamente, di visualizzare in sequenza le foto di tutte le figurine dell'album e di "
                           "esportare l'archivio in un file di Excel."),
            QStringLiteral(
                "Ogni scheda contiene la foto del fronte e quella del retro della figurina e venti campi che "
                "la descrivono: nome del giocatore, squadra, nazionalità, data di nascita, numero di maglia, "
                "ruolo in campo, descrizione della figurina, anno di uscita, valore economico in euro, "
                "dimensioni, valutazione personale, rarità, codice della figurina, posizione nell'album, "
                "descrizione del retro, provenienza, data di acquisizione, stato e luogo di conservazione "
                "e note. Per salvare una scheda bisogna indicare almeno il nome del giocatore, la squadra, "
                "la nazionalità, l'anno di uscita e il codice della figurina; le frecce della barra in alto "
                "portano alla prima, alla precedente, alla successiva e all'ultima scheda dell'archivio, e tra "
                "le frecce si legge il numero di scheda di quella visualizzata. Il pulsante con il cestino rosso, "
                "accanto a \"Salva\", elimina dall'archivio la scheda visualizzata, dopo averlo chiesto: le sue "
                "foto vengono eliminate con lei e le schede che la seguono salgono di un numero, insieme alle "
                "loro foto."),
            QStringLiteral("Il campo \"Note\" accoglie tutto ciò che non trova posto negli altri campi: un errore di "
                           "stampa, un autografo, il prezzo pagato o lo scambio con cui la figurina è arrivata. Anche "
                           "le note si possono usare come chiave di ricerca, così da ritrovare in un attimo tutte le "
                           "figurine che hanno in comune una stessa annotazione."),
            QStringLiteral("Se una figurina è disponibile per la vendita o per lo scambio basta spuntare la casella "
                           "\"In vendita\" prima di salvare la scheda. Il pulsante con la mano e la moneta mostra in "
                           "ogni momento il riepilogo di tutte le figurine dell'archivio segnate come in vendita, che "
                           "si può stampare; con un doppio clic su una voce del riepilogo si richiama la scheda."),
            QStringLiteral("Le foto del fronte e del retro si caricano con il pulsante di caricamento accanto a "
                           "ciascun riquadro, sfogliando le cartelle del computer fino alla foto salvata in formato "
                           "JPEG. In alternativa si possono scattare con la webcam collegata al computer: si preme "
                           "\"Accendi webcam\", si inquadra la figurina, si preme \"Cattura foto\" e infine \"Importa "
                           "foto in scheda\". Le foto diventano parte della scheda solo quando si preme il pulsante "
                           "\"Salva\": il programma le conserva nella cartella Foto_Figurine, con un nome formato dal "
                           "nome dell'archivio e dal numero di scheda."),
            QStringLiteral("Le foto vengono adattate alle dimensioni dei riquadri della scheda senza essere deformate; "
                           "l'icona della lente le mostra ingrandite quasi a tutto schermo e un clic sulla foto "
                           "ingrandita chiude la visualizzazione. Per ritoccare una foto già salvata (raddrizzarla, "
                           "ritagliarla, schiarirla) la si salva su disco con l'apposito pulsante, la si modifica con "
                           "un qualsiasi programma di grafica, la si ricarica nel riquadro e si salva di nuovo la "
                           "scheda."),
            QStringLiteral("Il pulsante \"Slide Show\" mostra a tutto schermo, una dopo l'altra, le foto del fronte di "
                           "tutte le figurine dell'archivio, cambiandole ogni sei secondi; dopo l'ultima la "
                           "presentazione ricomincia dalla prima, e basta un clic sulla foto per interromperla e "
                           "tornare alla scheda."),
            QStringLiteral(
                "Il pulsante con la graffetta permette di allegare a ogni scheda fino a tre file di qualsiasi "
                "tipo, ciascuno con una breve descrizione: un certificato di autenticità, una ricevuta "
                "d'acquisto, una foto in alta risoluzione. Il programma ne conserva una copia nella cartella "
                "Documenti_Allegati e li apre con il programma che il computer associa a quel tipo di file; "
                "se nella cartella c'è già un file diverso con lo stesso nome, la copia riceve un nome numerato "
                "(\"ricevuta (2).txt\") e il programma lo comunica. Anche gli allegati diventano parte della "
                "scheda solo dopo averla salvata."),
            QStringLiteral("Il pulsante di ricerca apre una finestra con dieci caselle: nome del giocatore, squadra, "
                           "nazionalità, data di nascita, descrizione della figurina, anno di uscita, codice, "
                           "descrizione del retro, provenienza e note. Basta scrivere in una o più caselle anche solo "
                           "una parte del testo cercato, senza badare a maiuscole e minuscole, e il programma elenca "
                           "le figurine che soddisfano tutti i filtri insieme; l'elenco si può stampare, e con un "
                           "doppio clic su una voce si richiama la scheda."),
            QStringLiteral("Il pulsante di esportazione copia i dati testuali di tutte le schede dell'archivio in un "
                           "foglio di lavoro in formato XLS, da aprire con Microsoft Excel, LibreOffice o OpenOffice; "
                           "quello accanto fa il contrario e aggiunge all'archivio le schede di un foglio di calcolo. "
                           "Il pulsante con l'album e il grafico, accanto a quello delle figurine in vendita, apre la "
                           "finestra della collezione: le figurine possedute, mancanti e doppie dell'album, la "
                           "mancolista e le doppie da scambiare e le statistiche dell'archivio. "
                           "I pulsanti di anteprima e di stampa, infine, mostrano a video o stampano su un foglio A4 "
                           "la scheda visualizzata, con la foto del fronte e tutti i suoi campi."),
        },
    };
}

// Four paragraphs about the spreadsheet export window: what the export does; the editable grid and
// the one-click export, with the question about opening the file; the format list and its three
// file types; and the fact that each export overwrites the previous file. The builder cannot be
// named export, because that is a C++ keyword. Unlike archives() and editor(), no other topic
// reuses these paragraphs.
HelpTopic exportTopic()
{
    // The output file names quoted here, one per format, are text only. Nothing compares them with
    // the names under which files are actually written, so a rename elsewhere needs this text
    // edited too.
    return {
        QStringLiteral("Esportazione archivio figurine in Excel"),
        {
            QStringLiteral("Il pulsante Esporta archivio consente di esportare i dati testuali presenti nell'archivio "
                           "delle figurine in un foglio di lavoro di Microsoft Excel, che potrà essere aperto con "
                           "qualsiasi software in grado di gestire i file in formato XLS (ad esempio, con Open Office, "
                           "Libre Office o Microsoft Office)."),
            QStringLiteral(
                "La griglia mostra una riga per ogni scheda dell'archivio; il testo di alcune colonne si può "
                "correggere direttamente nella griglia, e la correzione vale solo per il foglio esportato, "
                "senza modificare l'archivio. Un clic sull'icona del foglio di calcolo scrive in un colpo "
                "solo tutte le schede nel file Zuzavizu_Dararuza.xls della cartella del programma; se alla "
                "domanda che segue si risponde Sì, il file si apre subito con il programma che il computer "
                "associa ai fogli di lavoro."),
            QStringLiteral(
                "Sotto la griglia, l'elenco Formato del file sceglie il tipo di file: la Tabella per Excel "
                "(Zuzavizu_Dararuza.xls, la scelta proposta), che Excel apre dopo un avviso sul formato, oppure "
                "una Cartella di lavoro di Excel (Zuzavizu_Dararuza.xlsx) o un Foglio di calcolo OpenDocument "
                "(Zuzavizu_Dararuza.ods), che Excel e LibreOffice aprono senza avvisi: in questi due il valore "
                "economico è un numero con due decimali, pronto per somme e ordinamenti, e le note conservano "
                "gli a capo."),
            QStringLiteral("Ogni nuova esportazione sostituisce il file della volta precedente: per conservare il "
                           "foglio di lavoro conviene quindi salvarlo, dal programma con cui è stato aperto, con un "
                           "nome a piacere e nella cartella che si preferisce."),
        },
    };
}

// Nine paragraphs about the collection window: its purpose; the numbering syntax of the Album
// page; the coloured grid; entering found stickers; what single and double clicks do; the
// mancolista and doppie lists; the swaps page; the statistics page; and importing cards from a
// spreadsheet. These paragraphs reach the user only through this topic and the help document, not
// through the overview.
HelpTopic collectionTopic()
{
    return {
        QStringLiteral("Collezione: album, mancolista, doppie e scambi"),
        {
            QStringLiteral(
                "Il pulsante con l'album della barra in alto apre la finestra della collezione, che legge in "
                "un colpo solo tutte le schede dell'archivio aperto e mostra in quattro pagine quali "
                "figurine dell'album si possiedono, quali mancano, quali sono doppie, che cosa si può "
                "scambiare con un amico e quanto vale la raccolta."),
            QStringLiteral(
                "Nella pagina \"Album\" si descrive una volta sola la numerazione dell'album, in una riga "
                "come 1-640, X1-X20, V1-V16, 1A, 1B: le voci si separano con virgole o punti e virgola, e "
                "ogni voce è una posizione o un intervallo da-a con le stesse lettere ai due estremi. Spazi, "
                "maiuscole e zeri iniziali non contano (X01 e x 1 sono la stessa figurina). Il pulsante "
                "\"Applica\" conserva la numerazione in un piccolo file accanto all'archivio, che viene "
                "cancellato insieme all'archivio; finché non c'è, la finestra propone la numerazione da 1 "
                "al numero più alto posseduto. Una riga che non si può leggere viene rifiutata e il "
                "programma indica la voce e il punto dell'errore."),
            QStringLiteral("La griglia mostra ogni posizione della numerazione, sezione per sezione (prima i numeri, "
                           "poi ogni serie con la sua lettera): in bianco le figurine che mancano, in verde quelle "
                           "possedute e in arancione le doppie, con il numero di copie; accanto a ogni sezione e in "
                           "alto compaiono le figurine possedute sul totale e la percentuale di completamento. Conta "
                           "il campo \"Posizione in album\" delle schede, oppure, se lo si sceglie nell'apposito "
                           "elenco, il campo \"Codice figurina\"; le schede con una posizione fuori dalla numerazione "
                           "sono elencate a parte."),
            QStringLiteral("Nel riquadro \"Figurine trovate\" si scrivono o si incollano i numeri delle figurine "
                           "trovate nei pacchetti del giorno, come 12 45 45 301 X3, uno per riga o 45 x2. Prima di "
                           "scrivere qualsiasi cosa il programma dice quali sono nuove, quali doppie e quali non sono "
                           "posizioni dell'album; \"Registra\" aggiunge una scheda per figurina, tutte insieme e dopo "
                           "una copia di sicurezza, compilata dall'elenco dell'album (giocatore, squadra, nazionalità "
                           "e ogni altro campo della posizione) e dai \"Valori fissi\", i campi che ogni figurina "
                           "prende quando l'elenco non li dà, per esempio l'anno di uscita. Il numero della figurina "
                           "fa da posizione e, se nient'altro lo dà, da codice. Se mancano campi che l'archivio "
                           "richiede, l'anteprima dice quali e il pulsante aspetta."),
            QStringLiteral("Un clic su una casella la sceglie ed elenca sotto la griglia ogni sua copia (numero di "
                           "scheda, giocatore, valore); un doppio clic su una copia, o \"Mostra scheda\", la porta "
                           "nella finestra delle schede, come il doppio clic nell'elenco della ricerca. Un doppio "
                           "clic su una casella posseduta porta la sua prima copia; su una casella mancante prepara "
                           "una nuova scheda con la posizione già scritta. Se la scheda visualizzata contiene "
                           "modifiche non salvate, il programma chiede prima se salvarle. Con l'elenco dell'album la "
                           "griglia si può mostrare anche squadra per squadra, e le liste con i nomi dei giocatori. "
                           "La finestra si può ingrandire e massimizzare: la griglia, le liste e i grafici crescono "
                           "con lei, e la volta successiva si riapre della stessa misura."),
            QStringLiteral("La pagina \"Mancolista e doppie\" scrive le due liste nella forma breve che i "
                           "collezionisti si scambiano: gli intervalli uniti (1-3, 7, 10-12, X2-X5) e le copie in più "
                           "contate (12 x2 vuol dire due copie in più della 12). Ogni lista si copia negli appunti con "
                           "\"Copia\", per incollarla in un messaggio, si salva in un file di testo con \"Salva\" e si "
                           "stampa su fogli A4 con \"Stampa\", con il nome dell'album, la data e il conteggio."),
            QStringLiteral("Nella pagina \"Scambi\" si incollano la mancolista e le doppie di un amico, così come le "
                           "ha mandate: numeri e intervalli separati da virgole, spazi o a capo, con le copie scritte "
                           "come x2 o (2); le parole come \"mancano:\" non contano. Il programma risponde subito con "
                           "\"Posso dare\", le proprie doppie che mancano all'amico, e \"Posso ricevere\", le doppie "
                           "dell'amico che mancano a sé, ciascuna con il suo conteggio, da copiare o stampare. "
                           "Scrivendo il nome dell'amico in \"Scambi con\", le sue liste restano con l'archivio e "
                           "si ritrovano scegliendo il suo nome la volta successiva. A scambio fatto, \"Registra "
                           "scambio\" chiede che cosa è passato di mano (tutto spuntato all'inizio) e, dopo una "
                           "domanda, toglie dall'archivio una copia doppia per ogni figurina data (l'ultima "
                           "aggiunta, mai la sola copia) e aggiunge una scheda per ogni figurina ricevuta, tutto "
                           "insieme e dopo una copia di sicurezza, così che lo scambio si possa annullare."),
            QStringLiteral("La pagina \"Statistiche\" riassume l'archivio: numero di figurine, valore totale, figurine "
                           "senza valore, figurine in vendita e il loro valore; le tabelle per squadra, per anno e per "
                           "nazionalità, che si ordinano con un clic sull'intestazione di una colonna; le dieci "
                           "figurine di maggior valore, che con un doppio clic si richiamano nella scheda; e due "
                           "grafici, il valore per squadra e le figurine per anno di uscita, che si salvano come "
                           "immagine PNG o si stampano."),
            QStringLiteral(
                "Il pulsante \"Importa schede da foglio di calcolo\" aggiunge all'archivio le righe di un file "
                ".xlsx, .ods o CSV: ogni colonna va a un campo, e se serve anche a un secondo (\"Anche nel campo\"; "
                "scelte ricordate); \"Intestazione alla riga\" indica la riga con i nomi delle colonne, se non è "
                "la prima che ne nomina due. L'anteprima e gli errori per riga mostrano che cosa sarà conservato; si importa tutto, o a richiesta le righe senza "
                "errori, e \"Annulla\" lascia l'archivio com'era."),
        },
    };
}

// Built as a mutable QStringList rather than a single brace return, because it appends the
// paragraphs of two other topics between its own. The result has 2 opening paragraphs, then the 7
// from archives(), the 10 from editor() and 4 closing ones. That makes 23 in all, so the help
// window shows 22 blank-line separators.
HelpTopic overview()
{
    // The two opening paragraphs introduce the program and cataloguing by theme, and they appear
    // in no other topic.
    QStringList paragraphs{
        QStringLiteral(
            "Albumero è un software che fornisce un valido supporto al collezionista di figurine di calcio o "
            "di altri sport consentendo di gestire, anche su chiavetta USB, i propri album digitali "
            "personalizzati nei quali ogni pezzo della collezione può essere descritto nei minimi "
            "dettagli."),
        QStringLiteral("Con pochi clic si ritrova la scheda di una figurina, se ne aggiornano i dati e le foto e la si "
                       "stampa su un foglio A4. Le figurine si possono catalogare secondo qualsiasi tema (un album, "
                       "una stagione, una squadra, un campionato o un altro sport) in un numero illimitato di "
                       "archivi, ciascuno dei quali si interroga con la finestra di ricerca."),
    };
    // The two middle blocks are the other two topics, word for word.
    paragraphs += archives().paragraphs;
    // Appended after the archive block, so the editor's ten paragraphs follow the archive's seven.
    // Each of these calls builds a complete HelpTopic, title included, and keeps only its
    // paragraphs, so the other titles never reach the overview.
    paragraphs += editor().paragraphs;
    // operator+= with a brace list appends these four in the order written: sharing the program
    // folder over a local network and how concurrent saves are handled; the access password;
    // carrying the collection on a USB stick; and a closing line. They belong to this topic alone.
    paragraphs += {
        QStringLiteral("Albumero si può usare anche in una rete locale, per condividere gli archivi tra più "
                       "postazioni: basta mettere la cartella del programma in una cartella condivisa e avviare il "
                       "programma da lì su ogni postazione, così che tutti lavorino sugli stessi archivi, sulle "
                       "stesse foto e sugli stessi allegati. Il programma apre il file di un archivio solo per il "
                       "tempo necessario a leggere o a salvare una scheda e fa attendere un salvataggio finché "
                       "quello in corso su un'altra postazione non è concluso. Se la scheda visualizzata è stata "
                       "cambiata su un'altra postazione dopo essere stata mostrata, o un'altra postazione ha "
                       "eliminato delle schede così che il suo numero ora appartiene a un'altra scheda, al "
                       "salvataggio il programma non scrive nulla e chiede che cosa fare, indicando il giocatore e "
                       "la squadra della scheda che l'archivio contiene ora: \"Sì\" la sostituisce con la scheda "
                       "visualizzata, \"No\" salva la scheda visualizzata come nuova scheda in fondo "
                       "all'archivio, \"Annulla\" non salva nulla. Lo stesso controllo precede l'eliminazione di "
                       "una scheda."),
        QStringLiteral("L'accesso al programma è protetto da una password, la stessa per tutti gli utenti "
                       "dell'installazione, che il collezionista può cambiare ogni volta che vuole con il pulsante "
                       "\"Cambia password\" della finestra di accesso, indicando la vecchia password e due volte la "
                       "nuova. Per il primo accesso la password è albumero (maiuscole e minuscole non fanno "
                       "differenza). La password è conservata in forma protetta nel file unins000.dll della cartella "
                       "del programma, che va sempre copiato insieme agli archivi."),
        QStringLiteral("Per portare la collezione sempre con sé basta copiare l'intera cartella del programma su una "
                       "chiavetta USB e avviare Albumero direttamente da lì, su qualsiasi computer in cui il "
                       "programma possa funzionare: archivi, foto, allegati e password viaggiano insieme al "
                       "programma. La stessa copia è anche il modo più rapido per fare una copia di sicurezza della "
                       "collezione."),
        QStringLiteral("Scheda dopo scheda, Albumero aiuta a costruire il catalogo completo della propria raccolta, "
                       "da sfogliare, cercare, stampare e arricchire di foto, note e documenti in qualsiasi momento. "
                       "Buon divertimento!"),
    };
    // The title is given only here, once the paragraph list is complete.
    return {QStringLiteral("Uno sguardo a Albumero"), paragraphs};
}

} // namespace

// Dispatches each Topic to its builder and returns the topic by value. Every call builds the
// strings anew, so a caller that needs one topic several times can keep the result instead of
// calling again.
HelpTopic topic(Topic which)
{
    switch (which) {
    // The overview case is the costliest, because overview() also builds the archive and editor
    // topics to borrow their paragraphs.
    case Topic::Overview:
        return overview();
    case Topic::Archives:
        return archives();
    case Topic::Editor:
        return editor();
    case Topic::Export:
        return exportTopic();
    case Topic::Collection:
        return collectionTopic();
    }
    // Reached only for a value outside the five listed enumerators, for example one produced by
    // static_cast from an integer. The result has an empty title and no paragraphs, so title() and
    // text() both give empty strings for it.
    return {};
}

// Example traced through join: {"A", "B", "C"} becomes A, CR LF CR LF, B, CR LF CR LF, C. A
// one-paragraph list comes back as that paragraph unchanged, and an empty list gives an empty
// string.
QString joinParagraphs(const QStringList& paragraphs)
{
    // Two CR LF pairs end the paragraph's line and add one empty line, which is the spacing the
    // help window shows between paragraphs. join puts the separator only between elements, never
    // at either end.
    return paragraphs.join(QStringLiteral("\r\n\r\n"));
}

// Builds the whole topic, paragraphs included, only to return its title. For Topic::Overview this
// also rebuilds the archive and editor topics.
QString title(Topic which)
{
    return topic(which).title;
}

// Joins the topic's paragraphs with joinParagraphs(). For Topic::Overview the 23 paragraphs give
// 22 separators, and a value with no case gives an empty string.
QString text(Topic which)
{
    return joinParagraphs(topic(which).paragraphs);
}

} // namespace help
