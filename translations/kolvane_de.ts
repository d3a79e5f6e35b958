<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="en">
<context>
    <name>Dialog129</name>
    <message>
        <source>Kolvane</source>
        <extracomment>window title</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Resize images</source>
        <extracomment>check box, 61 dialog units wide</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Width :</source>
        <extracomment>check box, 41 dialog units wide</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Height :</source>
        <extracomment>check box, 41 dialog units wide</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nothing</source>
        <extracomment>option button, 41 dialog units wide</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Crop image to fit :</source>
        <extracomment>option button, 71 dialog units wide</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stretch image</source>
        <extracomment>option button, 59 dialog units wide</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sharpen</source>
        <extracomment>check box, 42 dialog units wide</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Border</source>
        <extracomment>check box, 37 dialog units wide</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>3d border</source>
        <extracomment>check box, 46 dialog units wide</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Background :</source>
        <extracomment>label, 48 dialog units wide</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upright</source>
        <extracomment>check box, 46 dialog units wide</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Explore files</source>
        <extracomment>check box, 55 dialog units wide</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <extracomment>button, 52 dialog units wide</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;About</source>
        <extracomment>button, 52 dialog units wide</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Load</source>
        <extracomment>button, 52 dialog units wide</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <extracomment>button, 52 dialog units wide</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Reset</source>
        <extracomment>button, 52 dialog units wide</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Exit</source>
        <extracomment>button, 52 dialog units wide</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;JPEG Settings</source>
        <extracomment>button, 86 dialog units wide</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keep folder structure</source>
        <extracomment>check box, 96 dialog units wide</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Index digits :</source>
        <extracomment>label, 46 dialog units wide</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keep file dates</source>
        <extracomment>check box, 70 dialog units wide</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Color :</source>
        <extracomment>label, 24 dialog units wide</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hue :</source>
        <extracomment>label, 69 dialog units wide</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Saturation :</source>
        <extracomment>label, 69 dialog units wide</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lightness :</source>
        <extracomment>label, 69 dialog units wide</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File names</source>
        <extracomment>group title, 214 dialog units wide</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Prefix :</source>
        <extracomment>label, 32 dialog units wide</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name :</source>
        <extracomment>label, 24 dialog units wide</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Suffix :</source>
        <extracomment>label, 32 dialog units wide</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Output Folder</source>
        <extracomment>label, 48 dialog units wide</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rotate</source>
        <extracomment>group title, 118 dialog units wide</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Output files</source>
        <extracomment>group title, 444 dialog units wide</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Dialog155</name>
    <message>
        <source>About Kolvane</source>
        <extracomment>window title</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Kolvane</source>
        <extracomment>label, 194 dialog units wide</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Converts images of many formats into JPEG files: one by one, a whole folder, or a folder with all its sub-folders.</source>
        <extracomment>label, 194 dialog units wide</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Product page :</source>
        <extracomment>label, 52 dialog units wide</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Support :</source>
        <extracomment>label, 52 dialog units wide</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <extracomment>button, 50 dialog units wide</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Dialog159</name>
    <message>
        <source>Confirm File Overwrite</source>
        <extracomment>window title</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Would you like to replace the existing file</source>
        <extracomment>label, 265 dialog units wide</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Yes</source>
        <extracomment>button, 50 dialog units wide</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Yes to &amp;All</source>
        <extracomment>button, 50 dialog units wide</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;No</source>
        <extracomment>button, 50 dialog units wide</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <extracomment>button, 50 dialog units wide</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Destination folder already contains a file named :</source>
        <extracomment>label, 237 dialog units wide</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No to A&amp;ll</source>
        <extracomment>button, 50 dialog units wide</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Dialog229</name>
    <message>
        <source>Kolvane</source>
        <extracomment>window title</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <extracomment>button, 50 dialog units wide</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>From :</source>
        <extracomment>label, 22 dialog units wide</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>To :</source>
        <extracomment>label, 14 dialog units wide</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Dialog236</name>
    <message>
        <source>JPEG Conversion</source>
        <extracomment>window title</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Quality</source>
        <extracomment>label, 48 dialog units wide</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Best compression</source>
        <extracomment>label, 70 dialog units wide</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Best quality</source>
        <extracomment>label, 70 dialog units wide</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>S&amp;moothing</source>
        <extracomment>label, 48 dialog units wide</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Optimize Huffman codes</source>
        <extracomment>check box, 150 dialog units wide</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Limit file size to</source>
        <extracomment>check box, 100 dialog units wide</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>kB</source>
        <extracomment>label, 20 dialog units wide</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Metadata</source>
        <extracomment>label, 48 dialog units wide</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rese&amp;t All</source>
        <extracomment>button, 60 dialog units wide</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Ok</source>
        <extracomment>button, 55 dialog units wide</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <extracomment>button, 55 dialog units wide</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>kolvane::ButtonFactory</name>
    <message>
        <source>Save settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Load settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reset settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>JPEG settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>About</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Details</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>List</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Small Icons</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Large Icons</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>kolvane::ColourPopup</name>
    <message>
        <source>Palette</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>System</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Palette colours</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>System colours</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>kolvane::ConversionDialogs</name>
    <message>
        <source>The output folder does not exist. Do you want to create it?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The output folder %1 cannot be shown: this desktop has no program that opens folders.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>kolvane::FileList</name>
    <message>
        <source>Files</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>kolvane::FileListModel</name>
    <message>
        <source>Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Modified</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>kolvane::FolderTree</name>
    <message>
        <source>Folders</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>kolvane::HelpWindow</name>
    <message>
        <source>Kolvane Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Help page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Contents</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Contents (Alt+Home)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Back</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Back (Alt+Left)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Forward</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Forward (Alt+Right)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Kolvane Help: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>kolvane::JpegSettingsDialog</name>
    <message>
        <source>Largest file size in kilobytes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quality</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Metadata</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keep all</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keep all but the location (GPS, place names)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keep only the colour profile</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Metadata</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>What the written files keep of the EXIF, XMP and IPTC data, the comment and the colour profile of the pictures they are made from</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>kolvane::MainDialog</name>
    <message>
        <source>Convert Selection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Convert &amp;Selection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Convert All</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Convert &amp;All</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Convert All Recursively</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Convert All &amp;Recursively</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No file is selected. Select the files to convert in the list, or choose Convert All.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>These could not be opened:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose the output folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preview</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>kolvane::OpenedPaths</name>
    <message>
        <source>is not in the file list</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>does not exist</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot be read</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>is not a picture Kolvane converts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>is a hidden file, which the file list does not show</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>is not in the folder opened</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>is a second folder; the window shows one folder at a time</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>kolvane::PreviewPresenter</name>
    <message>
        <source>File size: working it out…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File size: %1 (%2 bytes)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File size: %1 (%2 bytes) at quality %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Over the size limit even at the lowest quality</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot be converted: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Becomes %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>in %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A file of that name is there already; converting asks before replacing it</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 × %2 pixels</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot read this file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 cannot be read: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Loading</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>kolvane::ProgressDialog</name>
    <message>
        <source>%1 of %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>kolvane::RunSummaryDialog</name>
    <message>
        <source>Not every file was converted.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The conversion was stopped before it came to every file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Every file was converted, but some files are larger than the size limit even at the lowest quality.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Every file was converted, but some files are damaged: their pictures may be incomplete.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Skipped</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not converted, same output name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not readable</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed, the run stopped</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Converted: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Damaged: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Over the size limit: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Skipped: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Same output name: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not readable: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not reached: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>What happened</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reason</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Files not converted, damaged or over the size limit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Converted, the file is damaged</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Converted, over the size limit</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>kolvane::SettingsPanel</name>
    <message>
        <source>Left Top</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Center</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Right Bottom</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Turn photos upright by the orientation their camera recorded (EXIF)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Output files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keep folder structure</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Convert All Recursively writes each file into the sub-folder of the output folder that matches where it lies below the browsed folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Index digits :</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Index digits</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pad the file index with zeros to this many digits, so that names sort in order (0: no padding)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keep file dates</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Give each converted file the modification time of its original</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sharpen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sharpen after resizing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sharpen lightly once the picture has its size, as photo tools do for a screen: a picture reduced several times over looks soft without it</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Background :</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Background colour</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The colour transparent and partly transparent pixels are laid over</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Border colour</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rotate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hue value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Saturation value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lightness value</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>kolvane::SystemColours</name>
    <message>
        <source>Scroll Bars</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Desktop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Active Title Bar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Inactive Title Bar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Menu Bar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Window Background</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Window Frame</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Menu Text</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Window Text</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Active Title Bar Text</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Active Border</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Inactive Border</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Application Workspace</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Highlight</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Highlight Text</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Button Face</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Button Shadow</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disabled Text</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Button Text</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Inactive Title Bar Text</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Button Highlight</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Button Dark Shadow</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Button Light Shadow</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ToolTip Text</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ToolTip</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>kolvane::UserPrompts</name>
    <message>
        <source>Kolvane settings (*.atg)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose a folder for saved of the transformed files</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
