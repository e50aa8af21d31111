<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>ConfigureDialog</name>
    <message>
        <source>&amp;Factory Reset</source>
        <translation>Auf &amp;Werkseinstellungen zurücksetzen</translation>
    </message>
    <message>
        <source>&amp;Change Encryption Key</source>
        <translation>&amp;Netzwerkschlüssel ändern</translation>
    </message>
    <message>
        <source>Firmware &amp;Upgrade</source>
        <translation>&amp;Firmware aktualisieren</translation>
    </message>
    <message>
        <source>&amp;Simple Connect</source>
        <translation>&amp;Simple Connect</translation>
    </message>
    <message>
        <source>&amp;Advance</source>
        <translation>&amp;Erweitert</translation>
    </message>
    <message>
        <source>&amp;Edit Device Name</source>
        <translation>&amp;Gerätenamen ändern</translation>
    </message>
    <message>
        <source>Input User-defined Device Name:</source>
        <translation>Eigenen Gerätenamen eingeben:</translation>
    </message>
    <message>
        <source>Simple Connect helps you add additional devices to your network easily.</source>
        <translation>Mit Simple Connect fügen Sie Ihrem Netzwerk ganz einfach weitere Geräte hinzu.</translation>
    </message>
    <message>
        <source>The name could not be stored: %1.</source>
        <translation>Der Name konnte nicht gespeichert werden: %1.</translation>
    </message>
</context>
<context>
    <name>DialogDeviceInfo</name>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
</context>
<context>
    <name>QosDialog</name>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p align=&quot;center&quot;&gt;Medium&lt;br&gt;(Drag below)&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p align=&quot;center&quot;&gt;Mittel&lt;br&gt;(hierunter ziehen)&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p align=&quot;center&quot;&gt;High&lt;br&gt;(Drag below)&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p align=&quot;center&quot;&gt;Hoch&lt;br&gt;(hierunter ziehen)&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p align=&quot;center&quot;&gt;Highest&lt;br&gt;(Drag below)&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p align=&quot;center&quot;&gt;Höchste&lt;br&gt;(hierunter ziehen)&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
</context>
<context>
    <name>RootWidget</name>
    <message>
        <source>Wi-Fi model</source>
        <translation>WLAN-Modell</translation>
    </message>
</context>
<context>
    <name>SubWidget</name>
    <message>
        <source>Wi-Fi model</source>
        <translation>WLAN-Modell</translation>
    </message>
</context>
<context>
    <name>Texts</name>
    <message>
        <source>==== SUCCESS ====</source>
        <translation>==== ERFOLGREICH ====</translation>
    </message>
    <message>
        <source>==== ERROR ====</source>
        <translation>==== FEHLER ====</translation>
    </message>
    <message>
        <source>Best</source>
        <translation>Ausgezeichnet</translation>
    </message>
    <message>
        <source>Better</source>
        <translation>Sehr gut</translation>
    </message>
    <message>
        <source>Good</source>
        <translation>Gut</translation>
    </message>
    <message>
        <source>Data rate speed between Local and Remote device: %1Mbps (%2).</source>
        <translation>Datenrate zwischen lokalem und entferntem Gerät: %1 Mbit/s (%2).</translation>
    </message>
    <message>
        <source>Device name: %1 
</source>
        <translation>Gerätename: %1 
</translation>
    </message>
    <message>
        <source>Model name: %1 
Firmware version: %2 
Firmware date: %3</source>
        <translation>Modell: %1 
Firmware-Version: %2 
Firmware-Datum: %3</translation>
    </message>
    <message>
        <source>Use the wrong region!</source>
        <translation>Falsche Region: Diese Firmware ist für eine andere Region bestimmt!</translation>
    </message>
    <message>
        <source>The firmware was written, but the adapter&apos;s identification was not restored:
%1</source>
        <translation>Die Firmware wurde geschrieben, aber die Kennung des Adapters wurde nicht wiederhergestellt:
%1</translation>
    </message>
    <message>
        <source>The firmware archive could not be opened:
%1</source>
        <translation>Das Firmware-Archiv konnte nicht geöffnet werden:
%1</translation>
    </message>
    <message>
        <source>Cannot find proper file image in nlist.</source>
        <translation>In der nlist wurde keine passende Firmware-Datei gefunden.</translation>
    </message>
    <message>
        <source>Unpacking the firmware…</source>
        <translation>Firmware wird entpackt …</translation>
    </message>
    <message>
        <source>Preparing the parameters…</source>
        <translation>Parameter werden vorbereitet …</translation>
    </message>
    <message>
        <source>The adapter&apos;s current network key could not be read, so nothing was written:
%1</source>
        <translation>Der aktuelle Netzwerkschlüssel des Adapters konnte nicht gelesen werden, daher wurde nichts geschrieben:
%1</translation>
    </message>
    <message>
        <source>The firmware&apos;s parameters could not be prepared, so nothing was written:
%1</source>
        <translation>Die Parameter der Firmware konnten nicht vorbereitet werden, daher wurde nichts geschrieben:
%1</translation>
    </message>
    <message>
        <source>The device password could not be derived, so nothing was written:
%1</source>
        <translation>Das Gerätekennwort konnte nicht abgeleitet werden, daher wurde nichts geschrieben:
%1</translation>
    </message>
    <message>
        <source>The device access key could not be derived, so nothing was written:
%1</source>
        <translation>Der Gerätezugangsschlüssel konnte nicht abgeleitet werden, daher wurde nichts geschrieben:
%1</translation>
    </message>
    <message>
        <source>Writing firmware…</source>
        <translation>Firmware wird geschrieben …</translation>
    </message>
    <message>
        <source>==== ERROR@@ ====</source>
        <translation>==== FEHLER@@ ====</translation>
    </message>
    <message>
        <source>Restoring the identification…</source>
        <translation>Kennung wird wiederhergestellt …</translation>
    </message>
    <message>
        <source>Reading the network&apos;s firmware…</source>
        <translation>Firmware des Netzwerks wird gelesen …</translation>
    </message>
    <message>
        <source>The network&apos;s firmware region could not be read, so nothing was written:
%1</source>
        <translation>Die Firmware-Region des Netzwerks konnte nicht gelesen werden, daher wurde nichts geschrieben:
%1</translation>
    </message>
    <message>
        <source>No folder could be made to unpack the firmware into.</source>
        <translation>Es konnte kein Ordner zum Entpacken der Firmware angelegt werden.</translation>
    </message>
    <message>
        <source>Reading the new identification…</source>
        <translation>Neue Kennung wird gelesen …</translation>
    </message>
    <message>
        <source>The priority parameter could not be read; nothing was written.
</source>
        <translation>Der Prioritätsparameter konnte nicht gelesen werden; es wurde nichts geschrieben.
</translation>
    </message>
    <message>
        <source>The priority parameter has no free place for the priorities; nothing was written.
</source>
        <translation>Im Prioritätsparameter ist kein Platz für die Prioritäten frei; es wurde nichts geschrieben.
</translation>
    </message>
    <message>
        <source>refused: %1</source>
        <translation>abgelehnt: %1</translation>
    </message>
    <message>
        <source>its device password could not be derived: %1</source>
        <translation>sein Gerätekennwort konnte nicht abgeleitet werden: %1</translation>
    </message>
    <message>
        <source>No powerline adapter was found, so nothing was locked.</source>
        <translation>Es wurde kein Powerline-Adapter gefunden, daher wurde nichts gesichert.</translation>
    </message>
    <message>
        <source>==== DONE ====</source>
        <translation>==== FERTIG ====</translation>
    </message>
    <message>
        <source>
%1 (%2) was not locked: %3</source>
        <translation>
%1 (%2) wurde nicht gesichert: %3</translation>
    </message>
    <message>
        <source>The device password could not be derived: %1</source>
        <translation>Das Gerätekennwort konnte nicht abgeleitet werden: %1</translation>
    </message>
    <message>
        <source>%1 crashed.</source>
        <translation>%1 ist abgestürzt.</translation>
    </message>
    <message>
        <source>%1 did not answer within %2 s.</source>
        <translation>%1 hat nicht innerhalb von %2 s geantwortet.</translation>
    </message>
    <message>
        <source>%1 did not finish within %2 s.</source>
        <translation>%1 ist nicht innerhalb von %2 s fertig geworden.</translation>
    </message>
    <message>
        <source>%1 printed nothing.</source>
        <translation>%1 hat nichts ausgegeben.</translation>
    </message>
    <message>
        <source>%1 could not be started.</source>
        <translation>%1 konnte nicht gestartet werden.</translation>
    </message>
    <message>
        <source>Running...</source>
        <translation>Läuft ...</translation>
    </message>
    <message>
        <source>Device Info</source>
        <translation>Geräteinformationen</translation>
    </message>
    <message>
        <source>Resetting to factory defaults…</source>
        <translation>Werkseinstellungen werden wiederhergestellt …</translation>
    </message>
    <message>
        <source>Keep current configuration?</source>
        <translation>Aktuelle Konfiguration beibehalten?</translation>
    </message>
    <message>
        <source>Waiting for the adapter to restart…</source>
        <translation>Warten auf den Neustart des Adapters …</translation>
    </message>
    <message>
        <source>The firmware upgrade is still running. Stopping it now can leave the adapter without working firmware.

Close the window as soon as the upgrade has ended?</source>
        <translation>Die Firmware-Aktualisierung läuft noch. Wird sie jetzt abgebrochen, kann der Adapter ohne funktionierende Firmware zurückbleiben.

Das Fenster schließen, sobald die Aktualisierung beendet ist?</translation>
    </message>
    <message>
        <source>the file %1 is not a settings file this program can read</source>
        <translation>die Datei %1 ist keine Einstellungsdatei, die dieses Programm lesen kann</translation>
    </message>
    <message>
        <source>the file %1 cannot be written</source>
        <translation>die Datei %1 kann nicht geschrieben werden</translation>
    </message>
    <message>
        <source>no file can be written in the folder %1</source>
        <translation>im Ordner %1 kann keine Datei geschrieben werden</translation>
    </message>
    <message>
        <source>the folder %1 cannot be created</source>
        <translation>der Ordner %1 kann nicht angelegt werden</translation>
    </message>
    <message>
        <source>Adapter: %1</source>
        <translation>Adapter: %1</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>Do you want to reset all settings to the factory defaults?</source>
        <translation>Möchten Sie alle Einstellungen auf die Werkseinstellungen zurücksetzen?</translation>
    </message>
    <message>
        <source>Enter Password</source>
        <translation>Netzwerkkennwort eingeben</translation>
    </message>
    <message>
        <source>The upgrade writes &quot;%1&quot; to %2, whose current firmware is unknown.</source>
        <translation>Die Aktualisierung schreibt „%1“ auf den Adapter %2, dessen aktuelle Firmware unbekannt ist.</translation>
    </message>
    <message>
        <source>The upgrade writes &quot;%1&quot; to %2, which runs firmware %3 now.</source>
        <translation>Die Aktualisierung schreibt „%1“ auf den Adapter %2, auf dem derzeit die Firmware %3 läuft.</translation>
    </message>
    <message>
        <source>Yes keeps the adapter&apos;s settings, No resets them to the factory defaults after the write, Cancel writes nothing.</source>
        <translation>„Ja“ behält die Einstellungen des Adapters bei, „Nein“ setzt sie nach dem Schreiben auf die Werkseinstellungen zurück, „Abbrechen“ schreibt nichts.</translation>
    </message>
    <message>
        <source>Auto lock secures your entire Powerline network by randomly generating an encryption key and applying it to all of your Powerline devices automatically</source>
        <translation>Auto Lock sichert Ihr gesamtes Powerline-Netzwerk: Es erzeugt einen zufälligen Netzwerkschlüssel und überträgt ihn automatisch auf alle Ihre Powerline-Adapter.</translation>
    </message>
    <message>
        <source>The new key replaces the key of every adapter the last scan found (%1 in all).</source>
        <translation>Der neue Schlüssel ersetzt den Schlüssel jedes Adapters, den die letzte Suche gefunden hat (insgesamt %1).</translation>
    </message>
    <message>
        <source>%1 failed: %2</source>
        <translation>%1 ist fehlgeschlagen: %2</translation>
    </message>
    <message>
        <source>The firmware file cannot be remembered for the next upgrade: %1.</source>
        <translation>Die Firmware-Datei kann für die nächste Aktualisierung nicht vorgemerkt werden: %1.</translation>
    </message>
    <message>
        <source>The adapter&apos;s old name could not be removed: %1.</source>
        <translation>Der bisherige Name des Adapters konnte nicht entfernt werden: %1.</translation>
    </message>
    <message>
        <source>No powerline adapter answered on any network interface.</source>
        <translation>Auf keiner Netzwerkschnittstelle hat ein Powerline-Adapter geantwortet.</translation>
    </message>
    <message>
        <source>Debian&apos;s toolkit finds no Broadcom adapter: those need the chip maker&apos;s tool.</source>
        <translation>Das Debian-Toolkit findet keine Broadcom-Adapter: Dafür ist das Werkzeug des Chipherstellers nötig.</translation>
    </message>
    <message>
        <source>the adapter has power and its network cable runs to this PC</source>
        <translation>der Adapter Strom hat und sein Netzwerkkabel mit diesem PC verbunden ist</translation>
    </message>
    <message>
        <source>the PC&apos;s network interface to the adapter is enabled and has a link</source>
        <translation>die Netzwerkschnittstelle des PCs zum Adapter aktiviert ist und eine Verbindung hat</translation>
    </message>
    <message>
        <source>on Linux, the tools may send raw frames (the CAP_NET_RAW capability)</source>
        <translation>unter Linux die Werkzeuge Rohdaten-Frames senden dürfen (die Berechtigung CAP_NET_RAW)</translation>
    </message>
    <message>
        <source>Check that:</source>
        <translation>Prüfen Sie, ob:</translation>
    </message>
    <message>
        <source>Local adapter, model %1, MAC address %2</source>
        <translation>Lokaler Adapter, Modell %1, MAC-Adresse %2</translation>
    </message>
    <message>
        <source>Remote adapter, model %1, %2, MAC address %3</source>
        <translation>Entfernter Adapter, Modell %1, %2, MAC-Adresse %3</translation>
    </message>
    <message>
        <source>Settings of %1</source>
        <translation>Einstellungen von %1</translation>
    </message>
    <message>
        <source>Information on %1</source>
        <translation>Informationen zu %1</translation>
    </message>
    <message>
        <source>link rate not measured</source>
        <translation>Datenrate nicht gemessen</translation>
    </message>
    <message>
        <source>link rate %1 Mbit/s</source>
        <translation>Datenrate %1 Mbit/s</translation>
    </message>
    <message>
        <source>The web page has no address: the setting webPageHostPrefix is not the start of a host name.
</source>
        <translation>Die Webseite hat keine Adresse: Die Einstellung webPageHostPrefix ist nicht der Anfang eines Hostnamens.
</translation>
    </message>
    <message>
        <source>The web page could not be opened. Open this address in a web browser:

%1
</source>
        <translation>Die Webseite konnte nicht geöffnet werden. Öffnen Sie diese Adresse in einem Webbrowser:

%1
</translation>
    </message>
    <message>
        <source>Adapter name</source>
        <translation>Adaptername</translation>
    </message>
    <message>
        <source>... %1 more characters are not shown here; the log holds them. ...</source>
        <translation>... %1 weitere Zeichen werden hier nicht angezeigt; das Protokoll enthält sie. ...</translation>
    </message>
    <message>
        <source>unknown model</source>
        <translation>unbekanntes Modell</translation>
    </message>
    <message>
        <source>The archive has no index (nlist).</source>
        <translation>Das Archiv hat kein Verzeichnis (nlist).</translation>
    </message>
    <message>
        <source>Its index (nlist) is not a readable regular file of at most 1 MiB inside the archive.</source>
        <translation>Sein Verzeichnis (nlist) ist keine lesbare, gewöhnliche Datei von höchstens 1 MiB im Archiv.</translation>
    </message>
    <message>
        <source>Its index names &quot;%1&quot;, which is not a readable regular file inside the archive.</source>
        <translation>Sein Verzeichnis nennt „%1“, das keine lesbare, gewöhnliche Datei im Archiv ist.</translation>
    </message>
    <message>
        <source>the adapter&apos;s address</source>
        <translation>der Adresse des Adapters</translation>
    </message>
    <message>
        <source>the adapter&apos;s access key</source>
        <translation>des Gerätezugangsschlüssels des Adapters</translation>
    </message>
    <message>
        <source>the network key</source>
        <translation>des Netzwerkschlüssels</translation>
    </message>
    <message>
        <source>%1 ended with exit status %2.</source>
        <translation>%1 wurde mit dem Exit-Status %2 beendet.</translation>
    </message>
    <message>
        <source>Writing %1 into the parameters (%2 %3) failed.</source>
        <translation>Das Schreiben %1 in die Parameter (%2 %3) ist fehlgeschlagen.</translation>
    </message>
    <message>
        <source>Its index names no firmware image.</source>
        <translation>Sein Verzeichnis nennt keine Firmware-Datei.</translation>
    </message>
    <message>
        <source>The adapter&apos;s user identification names no parameter key, so no parameter file (PIB) can be chosen for it.</source>
        <translation>Die Benutzerkennung des Adapters nennt keinen Parameterschlüssel, daher kann keine Parameterdatei (PIB) für ihn gewählt werden.</translation>
    </message>
    <message>
        <source>Its index lists no parameter file (PIB) for this adapter&apos;s key &quot;%1&quot;.</source>
        <translation>Sein Verzeichnis nennt keine Parameterdatei (PIB) für den Schlüssel „%1“ dieses Adapters.</translation>
    </message>
    <message>
        <source>Its index lists no image for the network&apos;s region &quot;%1&quot;.</source>
        <translation>Sein Verzeichnis nennt keine Firmware-Datei für die Region „%1“ des Netzwerks.</translation>
    </message>
    <message>
        <source>The firmware archive holds no image for this adapter, so nothing was written:
%1</source>
        <translation>Das Firmware-Archiv enthält keine Firmware-Datei für diesen Adapter, daher wurde nichts geschrieben:
%1</translation>
    </message>
    <message>
        <source>The value holds characters that are not hexadecimal digits.</source>
        <translation>Der Wert enthält Zeichen, die keine Hexadezimalziffern sind.</translation>
    </message>
    <message>
        <source>did not answer: %1</source>
        <translation>hat nicht geantwortet: %1</translation>
    </message>
    <message>
        <source>%1 (%2), the adapter cabled to this PC, keeps its old key, because no other adapter took the new one and the PC would otherwise lose its network.</source>
        <translation>%1 (%2), der mit diesem PC verbundene Adapter, behält seinen alten Schlüssel, weil kein anderer Adapter den neuen übernommen hat und der PC sonst sein Netzwerk verlieren würde.</translation>
    </message>
    <message>
        <source>%1 printed more than the one line of a key</source>
        <translation>%1 hat mehr als die eine Zeile eines Schlüssels ausgegeben</translation>
    </message>
    <message>
        <source>%1 printed more than the one line of a device password</source>
        <translation>%1 hat mehr als die eine Zeile eines Gerätekennworts ausgegeben</translation>
    </message>
    <message>
        <source>%1 printed no key (16 hex bytes)</source>
        <translation>%1 hat keinen Schlüssel (16 Hex-Bytes) ausgegeben</translation>
    </message>
    <message>
        <source>%1 printed no device password (one line of at most 64 printable characters)</source>
        <translation>%1 hat kein Gerätekennwort (eine Zeile aus höchstens 64 druckbaren Zeichen) ausgegeben</translation>
    </message>
    <message>
        <source>%1 printed %2 bytes more than the %3 kept, so how it ended is unknown.</source>
        <translation>%1 hat %2 Bytes mehr als die %3 aufbewahrten ausgegeben, daher ist unbekannt, wie es geendet hat.</translation>
    </message>
    <message>
        <source>The value holds %1 hexadecimal digits, not whole elements of %2 and at least the parameter&apos;s %3.</source>
        <translation>Der Wert enthält %1 Hexadezimalziffern, keine ganzen Elemente zu je %2 und mindestens die %3 des Parameters.</translation>
    </message>
</context>
<context>
    <name>Toolkit</name>
    <message>
        <source>%1 did not confirm the request.</source>
        <translation>%1 hat die Anfrage nicht bestätigt.</translation>
    </message>
    <message>
        <source>%1 did not take the new key.</source>
        <translation>%1 hat den neuen Schlüssel nicht übernommen.</translation>
    </message>
    <message>
        <source>The toolkit may not send raw network frames, so no adapter can be reached. Give its programs that one right instead of running this program as root, for example: sudo setcap cap_net_raw+ep %1</source>
        <translation>Das Toolkit darf keine Netzwerk-Frames direkt senden, daher ist kein Adapter erreichbar. Geben Sie seinen Programmen genau dieses Recht, statt dieses Programm als root auszuführen, zum Beispiel: sudo setcap cap_net_raw+ep %1</translation>
    </message>
    <message>
        <source>%1 still answers with its old key: it did not take the new one (is its device password right?)</source>
        <translation>%1 antwortet noch mit dem alten Schlüssel und hat den neuen nicht übernommen (stimmt sein Gerätekennwort?)</translation>
    </message>
    <message>
        <source>%1 confirmed the key, then did not answer on it: it is not keyed (is its device password right?)</source>
        <translation>%1 hat den Schlüssel bestätigt, antwortet damit aber nicht und hat ihn somit nicht übernommen (stimmt sein Gerätekennwort?)</translation>
    </message>
    <message>
        <source>%1 could not be read back: the adapter cabled to %2 did not join its new network: %3</source>
        <translation>%1 konnte nicht zurückgelesen werden: Der an %2 angeschlossene Adapter ist dem neuen Netzwerk nicht beigetreten: %3</translation>
    </message>
    <message>
        <source>it answers with another key.</source>
        <translation>er antwortet mit einem anderen Schlüssel.</translation>
    </message>
    <message>
        <source>%1 gave no usable answer.</source>
        <translation>%1 hat keine verwertbare Antwort gegeben.</translation>
    </message>
    <message>
        <source>%1 did not answer after its reset: %2</source>
        <translation>%1 hat nach dem Neustart nicht geantwortet: %2</translation>
    </message>
    <message>
        <source>The adapter cabled to %1 did not return to its own key (%2): it is on the new network now and reaches only the adapters that have its key.</source>
        <translation>Der an %1 angeschlossene Adapter ist nicht zu seinem eigenen Schlüssel zurückgekehrt (%2): Er ist jetzt im neuen Netzwerk und erreicht nur die Adapter, die dessen Schlüssel haben.</translation>
    </message>
    <message>
        <source>%1 printed no identity.</source>
        <translation>%1 hat keine Kennung ausgegeben.</translation>
    </message>
    <message>
        <source>%1 could not be read through the adapter cabled to %2, so it was not keyed: %3</source>
        <translation>%1 konnte über den an %2 angeschlossenen Adapter nicht gelesen werden und hat den Schlüssel daher nicht erhalten: %3</translation>
    </message>
    <message>
        <source>%1 does not answer through the adapter cabled to %2, so it was not keyed: %3</source>
        <translation>%1 antwortet nicht über den an %2 angeschlossenen Adapter und hat den Schlüssel daher nicht erhalten: %3</translation>
    </message>
    <message>
        <source>Broadcom adapters need the chip maker&apos;s tool, which Debian&apos;s toolkit does not replace.</source>
        <translation>Broadcom-Adapter brauchen das Programm des Chipherstellers, das Debians Werkzeugsammlung nicht ersetzt.</translation>
    </message>
    <message>
        <source>The adapter cabled to %1 is %2, not %3.</source>
        <translation>Der mit %1 verkabelte Adapter ist %2, nicht %3.</translation>
    </message>
    <message>
        <source>%1 did not list the adapter&apos;s network key.</source>
        <translation>%1 hat den Netzwerkschlüssel des Adapters nicht aufgeführt.</translation>
    </message>
    <message>
        <source>No interface of this PC has an adapter cabled to it.</source>
        <translation>An keiner Schnittstelle dieses PCs ist ein Adapter angeschlossen.</translation>
    </message>
    <message>
        <source>The adapter cabled to %1 does not answer: %2</source>
        <translation>Der mit %1 verkabelte Adapter antwortet nicht: %2</translation>
    </message>
    <message>
        <source>The adapter cabled to %1 could not be read: %2</source>
        <translation>Der mit %1 verkabelte Adapter konnte nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>Waiting for %1 to answer on its new key</source>
        <translation>Warten, bis %1 mit seinem neuen Schlüssel antwortet</translation>
    </message>
    <message>
        <source>The adapter cabled to %1 confirmed the key, then did not answer: %2</source>
        <translation>Der mit %1 verkabelte Adapter hat den Schlüssel bestätigt und dann nicht mehr geantwortet: %2</translation>
    </message>
    <message>
        <source>Waiting for %1 to answer</source>
        <translation>Warten, bis %1 antwortet</translation>
    </message>
    <message>
        <source>Waiting for %1 to leave its old network</source>
        <translation>Warten, bis %1 sein altes Netzwerk verlässt</translation>
    </message>
    <message>
        <source>Waiting for the adapter cabled to %1 to return to its own key</source>
        <translation>Warten, bis der mit %1 verkabelte Adapter zu seinem eigenen Schlüssel zurückkehrt</translation>
    </message>
    <message>
        <source>Waiting for %1 to start again</source>
        <translation>Warten, bis %1 wieder startet</translation>
    </message>
    <message>
        <source>The network key could not be derived from the network password: %1</source>
        <translation>Der Netzwerkschlüssel konnte nicht aus dem Netzwerkkennwort abgeleitet werden: %1</translation>
    </message>
    <message>
        <source>The adapter&apos;s access key could not be derived from its device password: %1</source>
        <translation>Der Gerätezugangsschlüssel des Adapters konnte nicht aus seinem Gerätekennwort abgeleitet werden: %1</translation>
    </message>
</context>
<context>
    <name>Widget</name>
    <message>
        <source>&amp;Diagnostic</source>
        <translation>&amp;Diagnose</translation>
    </message>
    <message>
        <source>&amp;QoS</source>
        <translation>&amp;QoS</translation>
    </message>
    <message>
        <source>&amp;Auto Lock</source>
        <translation>&amp;Auto Lock</translation>
    </message>
    <message>
        <source>&amp;Refresh</source>
        <translation>Aktualisie&amp;ren</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p align=&quot;center&quot;&gt;&lt;span style=&quot; font-size:36pt;&quot;&gt;Scanning...&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p align=&quot;center&quot;&gt;&lt;span style=&quot; font-size:36pt;&quot;&gt;Suche läuft ...&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Simulated network: no adapter shown here is real.</source>
        <translation>Simuliertes Netzwerk: Keiner der hier gezeigten Adapter ist echt.</translation>
    </message>
    <message>
        <source>&amp;Scan again</source>
        <translation>Erneut &amp;suchen</translation>
    </message>
    <message>
        <source>Previous adapters</source>
        <translation>Vorherige Adapter</translation>
    </message>
    <message>
        <source>Next adapters</source>
        <translation>Nächste Adapter</translation>
    </message>
</context>
</TS>
