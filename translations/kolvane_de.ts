<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="en">
<context>
    <name>Dialog129</name>
    <message>
        <source>Kolvane</source>
        <extracomment>window title</extracomment>
        <translation>Kolvane</translation>
    </message>
    <message>
        <source>Resize images</source>
        <extracomment>check box, 61 dialog units wide</extracomment>
        <translation>Größe ändern</translation>
    </message>
    <message>
        <source>Width :</source>
        <extracomment>check box, 41 dialog units wide</extracomment>
        <translation>Breite:</translation>
    </message>
    <message>
        <source>Height :</source>
        <extracomment>check box, 41 dialog units wide</extracomment>
        <translation>Höhe:</translation>
    </message>
    <message>
        <source>Nothing</source>
        <extracomment>option button, 41 dialog units wide</extracomment>
        <translation>Nichts</translation>
    </message>
    <message>
        <source>Crop image to fit :</source>
        <extracomment>option button, 71 dialog units wide</extracomment>
        <translation>Zuschneiden:</translation>
    </message>
    <message>
        <source>Stretch image</source>
        <extracomment>option button, 59 dialog units wide</extracomment>
        <translation>Strecken</translation>
    </message>
    <message>
        <source>Sharpen</source>
        <extracomment>check box, 42 dialog units wide</extracomment>
        <translation>Schärfen</translation>
    </message>
    <message>
        <source>Border</source>
        <extracomment>check box, 37 dialog units wide</extracomment>
        <translation>Rand</translation>
    </message>
    <message>
        <source>3d border</source>
        <extracomment>check box, 46 dialog units wide</extracomment>
        <translation>3D-Rand</translation>
    </message>
    <message>
        <source>Background :</source>
        <extracomment>label, 48 dialog units wide</extracomment>
        <translation>Hintergrund:</translation>
    </message>
    <message>
        <source>Upright</source>
        <extracomment>check box, 46 dialog units wide</extracomment>
        <translation>Aufrecht</translation>
    </message>
    <message>
        <source>Explore files</source>
        <extracomment>check box, 55 dialog units wide</extracomment>
        <translation>Ziel öffnen</translation>
    </message>
    <message>
        <source>&amp;Help    </source>
        <extracomment>button, 52 dialog units wide; blanks at its end set it beside the button&apos;s picture: a longer text needs fewer</extracomment>
        <translation>&amp;Hilfe    </translation>
    </message>
    <message>
        <source>&amp;About   </source>
        <extracomment>button, 52 dialog units wide; blanks at its end set it beside the button&apos;s picture: a longer text needs fewer</extracomment>
        <translation>Ü&amp;ber   </translation>
    </message>
    <message>
        <source>&amp;Load   </source>
        <extracomment>button, 52 dialog units wide; blanks at its end set it beside the button&apos;s picture: a longer text needs fewer</extracomment>
        <translation>&amp;Laden   </translation>
    </message>
    <message>
        <source>&amp;Save    </source>
        <extracomment>button, 52 dialog units wide; blanks at its end set it beside the button&apos;s picture: a longer text needs fewer</extracomment>
        <translation>S&amp;peichern</translation>
    </message>
    <message>
        <source>&amp;Reset   </source>
        <extracomment>button, 52 dialog units wide; blanks at its end set it beside the button&apos;s picture: a longer text needs fewer</extracomment>
        <translation>&amp;Standard  </translation>
    </message>
    <message>
        <source>&amp;Exit      </source>
        <extracomment>button, 52 dialog units wide; blanks at its end set it beside the button&apos;s picture: a longer text needs fewer</extracomment>
        <translation>B&amp;eenden  </translation>
    </message>
    <message>
        <source>&amp;JPEG Settings      </source>
        <extracomment>button, 86 dialog units wide; blanks at its end set it beside the button&apos;s picture: a longer text needs fewer</extracomment>
        <translation>&amp;JPEG-Einstellungen   </translation>
    </message>
    <message>
        <source>Keep folder structure</source>
        <extracomment>check box, 96 dialog units wide</extracomment>
        <translation>Ordnerstruktur erhalten</translation>
    </message>
    <message>
        <source>Index digits :</source>
        <extracomment>label, 46 dialog units wide</extracomment>
        <translation>Stellen:</translation>
    </message>
    <message>
        <source>Keep file dates</source>
        <extracomment>check box, 70 dialog units wide</extracomment>
        <translation>Datum behalten</translation>
    </message>
    <message>
        <source>Color :</source>
        <extracomment>label, 24 dialog units wide</extracomment>
        <translation>Farbe:</translation>
    </message>
    <message>
        <source>Hue :</source>
        <extracomment>label, 69 dialog units wide</extracomment>
        <translation>Farbton:</translation>
    </message>
    <message>
        <source>Saturation :</source>
        <extracomment>label, 69 dialog units wide</extracomment>
        <translation>Sättigung:</translation>
    </message>
    <message>
        <source>Lightness :</source>
        <extracomment>label, 69 dialog units wide</extracomment>
        <translation>Helligkeit:</translation>
    </message>
    <message>
        <source>File names</source>
        <extracomment>group title, 214 dialog units wide</extracomment>
        <translation>Dateinamen</translation>
    </message>
    <message>
        <source>Prefix :</source>
        <extracomment>label, 32 dialog units wide</extracomment>
        <translation>Präfix:</translation>
    </message>
    <message>
        <source>Name :</source>
        <extracomment>label, 24 dialog units wide</extracomment>
        <translation>Name:</translation>
    </message>
    <message>
        <source>Suffix :</source>
        <extracomment>label, 32 dialog units wide</extracomment>
        <translation>Suffix:</translation>
    </message>
    <message>
        <source>Output Folder</source>
        <extracomment>label, 48 dialog units wide</extracomment>
        <translation>Zielordner</translation>
    </message>
    <message>
        <source>Rotate</source>
        <extracomment>group title, 118 dialog units wide</extracomment>
        <translation>Drehen</translation>
    </message>
    <message>
        <source>Output files</source>
        <extracomment>group title, 444 dialog units wide</extracomment>
        <translation>Ausgabedateien</translation>
    </message>
</context>
<context>
    <name>Dialog155</name>
    <message>
        <source>About Kolvane</source>
        <extracomment>window title</extracomment>
        <translation>Über Kolvane</translation>
    </message>
    <message>
        <source>Kolvane</source>
        <extracomment>label, 194 dialog units wide</extracomment>
        <translation>Kolvane</translation>
    </message>
    <message>
        <source>Converts images of many formats into JPEG files: one by one, a whole folder, or a folder with all its sub-folders.</source>
        <extracomment>label, 194 dialog units wide</extracomment>
        <translation>Wandelt Bilder vieler Formate in JPEG-Dateien um: einzeln, ganze Ordner oder Ordner samt Unterordnern.</translation>
    </message>
    <message>
        <source>Product page :</source>
        <extracomment>label, 52 dialog units wide</extracomment>
        <translation>Webseite:</translation>
    </message>
    <message>
        <source>Support :</source>
        <extracomment>label, 52 dialog units wide</extracomment>
        <translation>Support:</translation>
    </message>
    <message>
        <source>OK</source>
        <extracomment>button, 50 dialog units wide</extracomment>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>Dialog159</name>
    <message>
        <source>Confirm File Overwrite</source>
        <extracomment>window title</extracomment>
        <translation>Überschreiben bestätigen</translation>
    </message>
    <message>
        <source>Would you like to replace the existing file</source>
        <extracomment>label, 265 dialog units wide</extracomment>
        <translation>Möchten Sie die vorhandene Datei ersetzen?</translation>
    </message>
    <message>
        <source>&amp;Yes</source>
        <extracomment>button, 50 dialog units wide</extracomment>
        <translation>&amp;Ja</translation>
    </message>
    <message>
        <source>Yes to &amp;All</source>
        <extracomment>button, 50 dialog units wide</extracomment>
        <translation>Ja, a&amp;lle</translation>
    </message>
    <message>
        <source>&amp;No</source>
        <extracomment>button, 50 dialog units wide</extracomment>
        <translation>&amp;Nein</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <extracomment>button, 50 dialog units wide</extracomment>
        <translation>&amp;Abbrechen</translation>
    </message>
    <message>
        <source>Destination folder already contains a file named :</source>
        <extracomment>label, 237 dialog units wide</extracomment>
        <translation>Der Zielordner enthält bereits eine Datei namens:</translation>
    </message>
    <message>
        <source>No to A&amp;ll</source>
        <extracomment>button, 50 dialog units wide</extracomment>
        <translation>Nein, all&amp;e</translation>
    </message>
</context>
<context>
    <name>Dialog229</name>
    <message>
        <source>Kolvane</source>
        <extracomment>window title</extracomment>
        <translation>Kolvane</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <extracomment>button, 50 dialog units wide</extracomment>
        <translation>&amp;Abbrechen</translation>
    </message>
    <message>
        <source>From :</source>
        <extracomment>label, 22 dialog units wide</extracomment>
        <translation>Von:</translation>
    </message>
    <message>
        <source>To :</source>
        <extracomment>label, 14 dialog units wide</extracomment>
        <translation>Als:</translation>
    </message>
</context>
<context>
    <name>Dialog236</name>
    <message>
        <source>JPEG Conversion </source>
        <extracomment>window title</extracomment>
        <translation>JPEG-Umwandlung</translation>
    </message>
    <message>
        <source>&amp;Quality</source>
        <extracomment>label, 48 dialog units wide</extracomment>
        <translation>&amp;Qualität</translation>
    </message>
    <message>
        <source>Best compression</source>
        <extracomment>label, 70 dialog units wide</extracomment>
        <translation>Kleinste Datei</translation>
    </message>
    <message>
        <source>Best quality</source>
        <extracomment>label, 70 dialog units wide</extracomment>
        <translation>Beste Qualität</translation>
    </message>
    <message>
        <source>S&amp;moothing</source>
        <extracomment>label, 48 dialog units wide</extracomment>
        <translation>&amp;Glättung</translation>
    </message>
    <message>
        <source>&amp;Optimize Huffman codes</source>
        <extracomment>check box, 150 dialog units wide</extracomment>
        <translation>&amp;Huffman-Codes optimieren</translation>
    </message>
    <message>
        <source>&amp;Limit file size to</source>
        <extracomment>check box, 100 dialog units wide</extracomment>
        <translation>Größe &amp;begrenzen auf</translation>
    </message>
    <message>
        <source>kB</source>
        <extracomment>label, 20 dialog units wide</extracomment>
        <translation>kB</translation>
    </message>
    <message>
        <source>&amp;Metadata</source>
        <extracomment>label, 48 dialog units wide</extracomment>
        <translation>&amp;Metadaten</translation>
    </message>
    <message>
        <source>Rese&amp;t All</source>
        <extracomment>button, 60 dialog units wide</extracomment>
        <translation>&amp;Zurücksetzen</translation>
    </message>
    <message>
        <source>&amp;Ok</source>
        <extracomment>button, 55 dialog units wide</extracomment>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <extracomment>button, 55 dialog units wide</extracomment>
        <translation>&amp;Abbrechen</translation>
    </message>
    <message>
        <source>&amp;Format</source>
        <extracomment>label, 48 dialog units wide</extracomment>
        <translation>&amp;Format</translation>
    </message>
</context>
<context>
    <name>kolvane::ButtonFactory</name>
    <message>
        <source>Save settings</source>
        <translation>Einstellungen speichern</translation>
    </message>
    <message>
        <source>Load settings</source>
        <translation>Einstellungen laden</translation>
    </message>
    <message>
        <source>Reset settings</source>
        <translation>Einstellungen zurücksetzen</translation>
    </message>
    <message>
        <source>JPEG settings</source>
        <translation>JPEG-Einstellungen</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Über Kolvane</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Details</source>
        <translation>Details</translation>
    </message>
    <message>
        <source>List</source>
        <translation>Liste</translation>
    </message>
    <message>
        <source>Small Icons</source>
        <translation>Kleine Symbole</translation>
    </message>
    <message>
        <source>Large Icons</source>
        <translation>Große Symbole</translation>
    </message>
</context>
<context>
    <name>kolvane::ColourPopup</name>
    <message>
        <source>Palette</source>
        <translation>Palette</translation>
    </message>
    <message>
        <source>System</source>
        <translation>System</translation>
    </message>
    <message>
        <source>Palette colours</source>
        <translation>Palettenfarben</translation>
    </message>
    <message>
        <source>System colours</source>
        <translation>Systemfarben</translation>
    </message>
</context>
<context>
    <name>kolvane::ConversionDialogs</name>
    <message>
        <source>The output folder does not exist. Do you want to create it?</source>
        <translation>Der Zielordner existiert nicht. Möchten Sie ihn anlegen?</translation>
    </message>
    <message>
        <source>The output folder %1 cannot be shown: this desktop has no program that opens folders.</source>
        <translation>Der Zielordner %1 kann nicht angezeigt werden: Auf dieser Arbeitsfläche gibt es kein Programm, das Ordner öffnet.</translation>
    </message>
</context>
<context>
    <name>kolvane::FileList</name>
    <message>
        <source>Files</source>
        <translation>Dateien</translation>
    </message>
</context>
<context>
    <name>kolvane::FileListModel</name>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Typ</translation>
    </message>
    <message>
        <source>Modified</source>
        <translation>Geändert</translation>
    </message>
</context>
<context>
    <name>kolvane::FolderTree</name>
    <message>
        <source>Folders</source>
        <translation>Ordner</translation>
    </message>
</context>
<context>
    <name>kolvane::HelpWindow</name>
    <message>
        <source>Kolvane Help</source>
        <translation>Kolvane-Hilfe</translation>
    </message>
    <message>
        <source>Help page</source>
        <translation>Hilfeseite</translation>
    </message>
    <message>
        <source>Contents</source>
        <translation>Inhalt</translation>
    </message>
    <message>
        <source>Contents (Alt+Home)</source>
        <translation>Inhalt (Alt+Pos1)</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>Back (Alt+Left)</source>
        <translation>Zurück (Alt+Links)</translation>
    </message>
    <message>
        <source>Forward</source>
        <translation>Vor</translation>
    </message>
    <message>
        <source>Forward (Alt+Right)</source>
        <translation>Vor (Alt+Rechts)</translation>
    </message>
    <message>
        <source>Kolvane Help: %1</source>
        <translation>Kolvane-Hilfe: %1</translation>
    </message>
</context>
<context>
    <name>kolvane::JpegSettingsDialog</name>
    <message>
        <source>Largest file size in kilobytes</source>
        <translation>Höchste Dateigröße in Kilobyte</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>Qualität</translation>
    </message>
    <message>
        <source>&amp;Metadata</source>
        <translation>&amp;Metadaten</translation>
    </message>
    <message>
        <source>Keep all</source>
        <translation>Alle behalten</translation>
    </message>
    <message>
        <source>Keep all but the location (GPS, place names)</source>
        <translation>Alle außer dem Aufnahmeort (GPS, Ortsnamen)</translation>
    </message>
    <message>
        <source>Keep only the colour profile</source>
        <translation>Nur das Farbprofil behalten</translation>
    </message>
    <message>
        <source>Metadata</source>
        <translation>Metadaten</translation>
    </message>
    <message>
        <source>What the written files keep of the EXIF, XMP and IPTC data, the comment and the colour profile of the pictures they are made from</source>
        <translation>Was die geschriebenen Dateien von den EXIF-, XMP- und IPTC-Daten, dem Kommentar und dem Farbprofil ihrer Ausgangsbilder behalten</translation>
    </message>
    <message>
        <source>&amp;Format</source>
        <translation>&amp;Format</translation>
    </message>
    <message>
        <source>JPEG (.jpg)</source>
        <translation>JPEG (.jpg)</translation>
    </message>
    <message>
        <source>WebP (.webp)</source>
        <translation>WebP (.webp)</translation>
    </message>
    <message>
        <source>AVIF (.avif)</source>
        <translation>AVIF (.avif)</translation>
    </message>
    <message>
        <source>PNG (.png), lossless</source>
        <translation>PNG (.png), verlustfrei</translation>
    </message>
    <message>
        <source>Output format</source>
        <translation>Ausgabeformat</translation>
    </message>
    <message>
        <source>The kind of file written. WebP and AVIF are smaller than JPEG at the same quality (AVIF the smallest, and the slowest to write); PNG is lossless and has no quality. WebP, AVIF and PNG keep transparency; only JPEG lays it over the background colour. Smoothing and Huffman codes are JPEG&apos;s own</source>
        <translation>Die Art der geschriebenen Dateien. WebP und AVIF sind bei gleicher Qualität kleiner als JPEG (AVIF am kleinsten und am langsamsten zu schreiben); PNG ist verlustfrei und hat keine Qualitätsstufe. WebP, AVIF und PNG behalten die Transparenz; nur JPEG legt sie über die Hintergrundfarbe. Glättung und Huffman-Codes gibt es nur bei JPEG</translation>
    </message>
</context>
<context>
    <name>kolvane::MainDialog</name>
    <message>
        <source>Convert Selection</source>
        <translation>Auswahl konvertieren</translation>
    </message>
    <message>
        <source>Convert &amp;Selection</source>
        <translation>&amp;Auswahl konvertieren</translation>
    </message>
    <message>
        <source>Convert All</source>
        <translation>Alle konvertieren</translation>
    </message>
    <message>
        <source>Convert &amp;All</source>
        <translation>A&amp;lle konvertieren</translation>
    </message>
    <message>
        <source>Convert All Recursively</source>
        <translation>Mit Unterordnern</translation>
    </message>
    <message>
        <source>Convert All &amp;Recursively</source>
        <translation>Alle mit &amp;Unterordnern konvertieren</translation>
    </message>
    <message>
        <source>No file is selected. Select the files to convert in the list, or choose Convert All.</source>
        <translation>Keine Datei ausgewählt. Wählen Sie die zu konvertierenden Dateien in der Liste aus oder wählen Sie „Alle konvertieren“.</translation>
    </message>
    <message>
        <source>These could not be opened:</source>
        <translation>Folgendes konnte nicht geöffnet werden:</translation>
    </message>
    <message>
        <source>Choose the output folder</source>
        <translation>Zielordner wählen</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Vorschau</translation>
    </message>
</context>
<context>
    <name>kolvane::OpenedPaths</name>
    <message>
        <source>is not in the file list</source>
        <translation>ist nicht in der Dateiliste</translation>
    </message>
    <message>
        <source>does not exist</source>
        <translation>existiert nicht</translation>
    </message>
    <message>
        <source>cannot be read</source>
        <translation>kann nicht gelesen werden</translation>
    </message>
    <message>
        <source>is not a picture Kolvane converts</source>
        <translation>ist kein Bild, das Kolvane konvertiert</translation>
    </message>
    <message>
        <source>is a hidden file, which the file list does not show</source>
        <translation>ist eine versteckte Datei, die die Dateiliste nicht anzeigt</translation>
    </message>
    <message>
        <source>is not in the folder opened</source>
        <translation>liegt nicht im geöffneten Ordner</translation>
    </message>
    <message>
        <source>is a second folder; the window shows one folder at a time</source>
        <translation>ist ein zweiter Ordner; das Fenster zeigt nur einen Ordner auf einmal</translation>
    </message>
</context>
<context>
    <name>kolvane::PreviewPresenter</name>
    <message>
        <source>File size: working it out…</source>
        <translation>Dateigröße: wird ermittelt …</translation>
    </message>
    <message>
        <source>File size: %1 (%2 bytes)</source>
        <translation>Dateigröße: %1 (%2 Byte)</translation>
    </message>
    <message>
        <source>File size: %1 (%2 bytes) at quality %3</source>
        <translation>Dateigröße: %1 (%2 Byte) bei Qualität %3</translation>
    </message>
    <message>
        <source>Over the size limit even at the lowest quality</source>
        <translation>Selbst bei niedrigster Qualität über der Größengrenze</translation>
    </message>
    <message>
        <source>Cannot be converted: %1</source>
        <translation>Kann nicht konvertiert werden: %1</translation>
    </message>
    <message>
        <source>Becomes %1</source>
        <translation>Wird zu %1</translation>
    </message>
    <message>
        <source>in %1</source>
        <translation>in %1</translation>
    </message>
    <message>
        <source>A file of that name is there already; converting asks before replacing it</source>
        <translation>Eine Datei dieses Namens ist schon vorhanden; beim Konvertieren wird vor dem Ersetzen gefragt</translation>
    </message>
    <message>
        <source>%1 × %2 pixels</source>
        <translation>%1 × %2 Pixel</translation>
    </message>
    <message>
        <source>Cannot read this file</source>
        <translation>Diese Datei kann nicht gelesen werden</translation>
    </message>
    <message>
        <source>%1 cannot be read: %2</source>
        <translation>%1 kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>Loading</source>
        <translation>Wird geladen</translation>
    </message>
</context>
<context>
    <name>kolvane::ProgressDialog</name>
    <message>
        <source>%1 of %2</source>
        <translation>%1 von %2</translation>
    </message>
</context>
<context>
    <name>kolvane::RunSummaryDialog</name>
    <message>
        <source>Not every file was converted.</source>
        <translation>Nicht alle Dateien wurden konvertiert.</translation>
    </message>
    <message>
        <source>The conversion was stopped before it came to every file.</source>
        <translation>Die Konvertierung wurde abgebrochen, bevor sie alle Dateien erreicht hat.</translation>
    </message>
    <message>
        <source>Every file was converted, but some files are larger than the size limit even at the lowest quality.</source>
        <translation>Alle Dateien wurden konvertiert, aber einige sind selbst bei niedrigster Qualität größer als die Größengrenze.</translation>
    </message>
    <message>
        <source>Every file was converted, but some files are damaged: their pictures may be incomplete.</source>
        <translation>Alle Dateien wurden konvertiert, aber einige Dateien sind beschädigt: Ihre Bilder sind womöglich unvollständig.</translation>
    </message>
    <message>
        <source>Skipped</source>
        <translation>Übersprungen</translation>
    </message>
    <message>
        <source>Not converted, same output name</source>
        <translation>Nicht konvertiert, gleicher Ausgabename</translation>
    </message>
    <message>
        <source>Not readable</source>
        <translation>Nicht lesbar</translation>
    </message>
    <message>
        <source>Failed, the run stopped</source>
        <translation>Fehlgeschlagen, der Lauf wurde beendet</translation>
    </message>
    <message>
        <source>Converted: %1</source>
        <translation>Konvertiert: %1</translation>
    </message>
    <message>
        <source>Damaged: %1</source>
        <translation>Beschädigt: %1</translation>
    </message>
    <message>
        <source>Over the size limit: %1</source>
        <translation>Über der Größengrenze: %1</translation>
    </message>
    <message>
        <source>Skipped: %1</source>
        <translation>Übersprungen: %1</translation>
    </message>
    <message>
        <source>Same output name: %1</source>
        <translation>Gleicher Ausgabename: %1</translation>
    </message>
    <message>
        <source>Not readable: %1</source>
        <translation>Nicht lesbar: %1</translation>
    </message>
    <message>
        <source>Failed: %1</source>
        <translation>Fehlgeschlagen: %1</translation>
    </message>
    <message>
        <source>Not reached: %1</source>
        <translation>Nicht erreicht: %1</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>What happened</source>
        <translation>Ergebnis</translation>
    </message>
    <message>
        <source>Reason</source>
        <translation>Grund</translation>
    </message>
    <message>
        <source>Files not converted, damaged or over the size limit</source>
        <translation>Nicht konvertierte, beschädigte oder zu große Dateien</translation>
    </message>
    <message>
        <source>Converted, the file is damaged</source>
        <translation>Konvertiert, die Datei ist beschädigt</translation>
    </message>
    <message>
        <source>Converted, over the size limit</source>
        <translation>Konvertiert, über der Größengrenze</translation>
    </message>
</context>
<context>
    <name>kolvane::SettingsPanel</name>
    <message>
        <source>Left Top</source>
        <translation>Links oben</translation>
    </message>
    <message>
        <source>Center</source>
        <translation>Mitte</translation>
    </message>
    <message>
        <source>Right Bottom</source>
        <translation>Rechts unten</translation>
    </message>
    <message>
        <source>Turn photos upright by the orientation their camera recorded (EXIF)</source>
        <translation>Fotos anhand der von der Kamera gespeicherten Ausrichtung (EXIF) aufrecht drehen</translation>
    </message>
    <message>
        <source>Output files</source>
        <translation>Ausgabedateien</translation>
    </message>
    <message>
        <source>Keep folder structure</source>
        <translation>Ordnerstruktur erhalten</translation>
    </message>
    <message>
        <source>Convert All Recursively writes each file into the sub-folder of the output folder that matches where it lies below the browsed folder</source>
        <translation>„Alle mit Unterordnern konvertieren“ schreibt jede Datei in den Unterordner des Zielordners, der ihrer Lage unter dem durchsuchten Ordner entspricht</translation>
    </message>
    <message>
        <source>Index digits :</source>
        <translation>Stellen:</translation>
    </message>
    <message>
        <source>Index digits</source>
        <translation>Stellen der Nummer</translation>
    </message>
    <message>
        <source>Pad the file index with zeros to this many digits, so that names sort in order (0: no padding)</source>
        <translation>Die Dateinummer mit Nullen auf so viele Stellen auffüllen, dass die Namen richtig sortiert werden (0: nicht auffüllen)</translation>
    </message>
    <message>
        <source>Keep file dates</source>
        <translation>Datum behalten</translation>
    </message>
    <message>
        <source>Give each converted file the modification time of its original</source>
        <translation>Jeder konvertierten Datei das Änderungsdatum ihres Originals geben</translation>
    </message>
    <message>
        <source>Sharpen</source>
        <translation>Schärfen</translation>
    </message>
    <message>
        <source>Sharpen after resizing</source>
        <translation>Nach der Größenänderung schärfen</translation>
    </message>
    <message>
        <source>Sharpen lightly once the picture has its size, as photo tools do for a screen: a picture reduced several times over looks soft without it</source>
        <translation>Leicht nachschärfen, wenn das Bild seine Größe hat, wie Fotoprogramme es für den Bildschirm tun: Ein stark verkleinertes Bild wirkt sonst weich</translation>
    </message>
    <message>
        <source>Background :</source>
        <translation>Hintergrund:</translation>
    </message>
    <message>
        <source>Background colour</source>
        <translation>Hintergrundfarbe</translation>
    </message>
    <message>
        <source>The colour transparent and partly transparent pixels are laid over</source>
        <translation>Die Farbe, über die transparente und teilweise transparente Pixel gelegt werden</translation>
    </message>
    <message>
        <source>Border colour</source>
        <translation>Randfarbe</translation>
    </message>
    <message>
        <source>Rotate</source>
        <translation>Drehen</translation>
    </message>
    <message>
        <source>Hue value</source>
        <translation>Farbtonwert</translation>
    </message>
    <message>
        <source>Saturation value</source>
        <translation>Sättigungswert</translation>
    </message>
    <message>
        <source>Lightness value</source>
        <translation>Helligkeitswert</translation>
    </message>
</context>
<context>
    <name>kolvane::SpinEdit</name>
    <message>
        <source>Up</source>
        <translation>Auf</translation>
    </message>
    <message>
        <source>Dn</source>
        <translation>Ab</translation>
    </message>
</context>
<context>
    <name>kolvane::SystemColours</name>
    <message>
        <source>Scroll Bars</source>
        <translation>Bildlaufleisten</translation>
    </message>
    <message>
        <source>Desktop</source>
        <translation>Desktop</translation>
    </message>
    <message>
        <source>Active Title Bar</source>
        <translation>Aktive Titelleiste</translation>
    </message>
    <message>
        <source>Inactive Title Bar</source>
        <translation>Inaktive Titelleiste</translation>
    </message>
    <message>
        <source>Menu Bar</source>
        <translation>Menüleiste</translation>
    </message>
    <message>
        <source>Window Background</source>
        <translation>Fensterhintergrund</translation>
    </message>
    <message>
        <source>Window Frame</source>
        <translation>Fensterrahmen</translation>
    </message>
    <message>
        <source>Menu Text</source>
        <translation>Menütext</translation>
    </message>
    <message>
        <source>Window Text</source>
        <translation>Fenstertext</translation>
    </message>
    <message>
        <source>Active Title Bar Text</source>
        <translation>Text aktive Titelleiste</translation>
    </message>
    <message>
        <source>Active Border</source>
        <translation>Aktiver Rahmen</translation>
    </message>
    <message>
        <source>Inactive Border</source>
        <translation>Inaktiver Rahmen</translation>
    </message>
    <message>
        <source>Application Workspace</source>
        <translation>Anwendungshintergrund</translation>
    </message>
    <message>
        <source>Highlight</source>
        <translation>Markierung</translation>
    </message>
    <message>
        <source>Highlight Text</source>
        <translation>Markierter Text</translation>
    </message>
    <message>
        <source>Button Face</source>
        <translation>Schaltfläche</translation>
    </message>
    <message>
        <source>Button Shadow</source>
        <translation>Schaltflächenschatten</translation>
    </message>
    <message>
        <source>Disabled Text</source>
        <translation>Deaktivierter Text</translation>
    </message>
    <message>
        <source>Button Text</source>
        <translation>Schaltflächentext</translation>
    </message>
    <message>
        <source>Inactive Title Bar Text</source>
        <translation>Text inaktive Titelleiste</translation>
    </message>
    <message>
        <source>Button Highlight</source>
        <translation>Schaltflächenlicht</translation>
    </message>
    <message>
        <source>Button Dark Shadow</source>
        <translation>Dunkler Schaltflächenschatten</translation>
    </message>
    <message>
        <source>Button Light Shadow</source>
        <translation>Heller Schaltflächenschatten</translation>
    </message>
    <message>
        <source>ToolTip Text</source>
        <translation>Kurzinfotext</translation>
    </message>
    <message>
        <source>ToolTip</source>
        <translation>Kurzinfo</translation>
    </message>
</context>
<context>
    <name>kolvane::UserPrompts</name>
    <message>
        <source>Kolvane settings (*.atg)</source>
        <translation>Kolvane-Einstellungen (*.atg)</translation>
    </message>
    <message>
        <source>Select file</source>
        <translation>Datei wählen</translation>
    </message>
    <message>
        <source>Open file</source>
        <translation>Datei öffnen</translation>
    </message>
    <message>
        <source>Choose a folder for saved of the transformed files</source>
        <translation>Ordner für die konvertierten Dateien wählen</translation>
    </message>
</context>
</TS>
