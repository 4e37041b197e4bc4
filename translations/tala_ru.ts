<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>tala</name>
    <message>
        <source>tala score: writing to standard output failed: %1
</source>
        <translation>tala score: не удалось записать в стандартный вывод: %1
</translation>
    </message>
    <message>
        <source>Try &apos;tala score --help&apos;.
</source>
        <translation>Подробнее: &apos;tala score --help&apos;.
</translation>
    </message>
    <message>
        <source>line %1: not saved: %2
</source>
        <translation>строка %1: не сохранено: %2
</translation>
    </message>
    <message>
        <source>no method given</source>
        <translation>не указана методика</translation>
    </message>
    <message>
        <source>one method and one file at most</source>
        <translation>не больше одной методики и одного файла</translation>
    </message>
    <message>
        <source>--header takes labels, captions or names, not &apos;%1&apos;</source>
        <translation>--header принимает labels, captions или names, а не &apos;%1&apos;</translation>
    </message>
    <message>
        <source>--separator takes &apos;,&apos;, &apos;;&apos; or tab, not &apos;%1&apos;</source>
        <translation>--separator принимает &apos;,&apos;, &apos;;&apos; или tab, а не &apos;%1&apos;</translation>
    </message>
    <message>
        <source>--encoding takes utf-8 or cp1251, not &apos;%1&apos;</source>
        <translation>--encoding принимает utf-8 или cp1251, а не &apos;%1&apos;</translation>
    </message>
    <message>
        <source>--format takes csv, xlsx or sav, not &apos;%1&apos;</source>
        <translation>--format принимает csv, xlsx или sav, а не &apos;%1&apos;</translation>
    </message>
    <message>
        <source>--values takes texts (csv only) or numbers, not &apos;%1&apos;</source>
        <translation>--values принимает texts (только для csv) или numbers, а не &apos;%1&apos;</translation>
    </message>
    <message>
        <source>--format %1 needs --output FILE</source>
        <translation>для --format %1 нужен --output ФАЙЛ</translation>
    </message>
    <message>
        <source>--header labels is for the window texts; numbers are headed by names or captions</source>
        <translation>--header labels только для текстов окна; у чисел заголовки — имена или подписи (names, captions)</translation>
    </message>
    <message>
        <source>unknown method &apos;%1&apos;; the methods: %2</source>
        <translation>неизвестная методика &apos;%1&apos;; методики: %2</translation>
    </message>
    <message>
        <source>standard input</source>
        <translation>стандартный ввод</translation>
    </message>
    <message>
        <source>cannot read %1: it is a folder</source>
        <translation>не удалось прочитать %1: это папка</translation>
    </message>
    <message>
        <source>cannot read %1: %2</source>
        <translation>не удалось прочитать %1: %2</translation>
    </message>
    <message>
        <source>--pdf is not available in this program</source>
        <translation>--pdf в этой программе недоступен</translation>
    </message>
    <message>
        <source>cannot write %1: %2</source>
        <translation>не удалось записать %1: %2</translation>
    </message>
    <message>
        <source>it is the input</source>
        <translation>это входной файл</translation>
    </message>
    <message>
        <source>it is the journal</source>
        <translation>это файл журнала</translation>
    </message>
    <message>
        <source>not written: %1 is longer than the %2 characters a cell of a sheet holds</source>
        <translation>не записана: %1 длиннее %2 знаков, которые вмещает ячейка листа</translation>
    </message>
    <message>
        <source>the sheet&apos;s temporary file could not be written: %1</source>
        <translation>не удалось записать временный файл листа: %1</translation>
    </message>
    <message>
        <source>--database is for --save</source>
        <translation>--database используется только с --save</translation>
    </message>
    <message>
        <source>tala score: nothing saved: %1
</source>
        <translation>tala score: ничего не сохранено: %1
</translation>
    </message>
    <message>
        <source>cannot make a temporary file: %1</source>
        <translation>не удалось создать временный файл: %1</translation>
    </message>
    <message>
        <source>cannot copy %1: %2</source>
        <translation>не удалось скопировать %1: %2</translation>
    </message>
    <message>
        <source>standard output</source>
        <translation>стандартный вывод</translation>
    </message>
    <message>
        <source>tala score: writing to %1 failed: %2
</source>
        <translation>tala score: не удалось записать в %1: %2
</translation>
    </message>
    <message>
        <source>tala score: %1 is not UTF-8 text (line %2)</source>
        <translation>tala score: %1 — не текст в UTF-8 (строка %2)</translation>
    </message>
    <message>
        <source>tala score: %1 is UTF-8 text, not cp1251 (line %2): leave out --encoding cp1251
</source>
        <translation>tala score: %1 — текст в UTF-8, а не в cp1251 (строка %2): уберите --encoding cp1251
</translation>
    </message>
    <message>
        <source>line %1: taken as a header, not scored
</source>
        <translation>строка %1: принята за заголовок, не оценивается
</translation>
    </message>
    <message>
        <source>; it looks like cp1251, as older spreadsheets save under Russian settings: try --encoding cp1251
</source>
        <translation>; похоже на cp1251, в которой сохраняют старые электронные таблицы с русскими настройками: попробуйте --encoding cp1251
</translation>
    </message>
    <message>
        <source>; it is UTF-16: save it as CSV in UTF-8
</source>
        <translation>; это UTF-16: сохраните его как CSV в UTF-8
</translation>
    </message>
    <message>
        <source>; save it as CSV in UTF-8, or give --encoding cp1251 if it is in that
</source>
        <translation>; сохраните его как CSV в UTF-8 или укажите --encoding cp1251, если он в этой кодировке
</translation>
    </message>
    <message>
        <source>tala score: nothing saved
</source>
        <translation>tala score: ничего не сохранено
</translation>
    </message>
    <message>
        <source>tala score: writing the results failed: %1
</source>
        <translation>tala score: не удалось записать результаты: %1
</translation>
    </message>
    <message>
        <source>tala score: saved 1 record in the journal at %1
</source>
        <translation>tala score: в журнал %1 сохранена 1 запись
</translation>
    </message>
    <message numerus="yes">
        <source>tala score: saved %n records in the journal at %1
</source>
        <translation>
            <numerusform>tala score: в журнал %1 сохранена %n запись
</numerusform>
            <numerusform>tala score: в журнал %1 сохранено %n записи
</numerusform>
            <numerusform>tala score: в журнал %1 сохранено %n записей
</numerusform>
        </translation>
    </message>
    <message>
        <source>tala score: reading %1 failed: %2
</source>
        <translation>tala score: не удалось прочитать %1: %2
</translation>
    </message>
    <message>
        <source>tala score: writing %1 failed: %2
</source>
        <translation>tala score: не удалось записать %1: %2
</translation>
    </message>
    <message>
        <source>1 answer</source>
        <translation>1 ответ</translation>
    </message>
    <message numerus="yes">
        <source>%n answers</source>
        <translation>
            <numerusform>%n ответ</numerusform>
            <numerusform>%n ответа</numerusform>
            <numerusform>%n ответов</numerusform>
        </translation>
    </message>
    <message>
        <source>the row is not UTF-8 text</source>
        <translation>строка — не текст в UTF-8</translation>
    </message>
    <message>
        <source>text after the closing quote of a cell</source>
        <translation>текст после закрывающей кавычки ячейки</translation>
    </message>
    <message>
        <source>a quote opened on this line is not closed on it</source>
        <translation>кавычка, открытая в этой строке, в ней не закрыта</translation>
    </message>
    <message>
        <source>the line is longer than %1 bytes; the rest of it is skipped</source>
        <translation>строка длиннее %1 байт; её остаток пропущен</translation>
    </message>
    <message>
        <source>item %1</source>
        <translation>вопрос %1</translation>
    </message>
    <message>
        <source>%1 in one cell, expected %2</source>
        <translation>в одной ячейке: %1, а нужно %2</translation>
    </message>
    <message>
        <source>: a spreadsheet took the answers for a number and wrote it as %1; format the column as text and type the answers again</source>
        <translation>: электронная таблица приняла ответы за число и записала его как %1; задайте столбцу текстовый формат и введите ответы заново</translation>
    </message>
    <message>
        <source>: if a spreadsheet took the answers for a number, it dropped the zeros in front; format the column as text and type the answers again</source>
        <translation>: если электронная таблица приняла ответы за число, она отбросила нули в начале; задайте столбцу текстовый формат и введите ответы заново</translation>
    </message>
    <message>
        <source>0 in place of %1 answers: a spreadsheet took the answers, all zeros, for a number; format the column as text and type the answers again</source>
        <translation>0 вместо ответов (%1): электронная таблица приняла ответы, одни нули, за число; задайте столбцу текстовый формат и введите ответы заново</translation>
    </message>
    <message>
        <source>%1 digits in one cell, the last %2 of them zeros: a spreadsheet took the answers for a number and kept only its first 15 digits; format the column as text and type the answers again</source>
        <translation>в одной ячейке цифр: %1, из них последние %2 — нули: электронная таблица приняла ответы за число и сохранила только первые 15 цифр; задайте столбцу текстовый формат и введите ответы заново</translation>
    </message>
    <message>
        <source>%1 after the identifier, expected %2: %3 answers, then the time</source>
        <translation>после идентификатора: %1, а нужно %2: ответов %3, затем время</translation>
    </message>
    <message>
        <source>1 cell</source>
        <translation>1 ячейка</translation>
    </message>
    <message numerus="yes">
        <source>%n cells</source>
        <translation>
            <numerusform>%n ячейка</numerusform>
            <numerusform>%n ячейки</numerusform>
            <numerusform>%n ячеек</numerusform>
        </translation>
    </message>
    <message>
        <source>%1, expected %2</source>
        <translation>%1, а нужно %2</translation>
    </message>
    <message>
        <source> (%1 after the last answer skipped)</source>
        <translation> (после последнего ответа пропущено: %1)</translation>
    </message>
    <message>
        <source>1 empty cell</source>
        <translation>1 пустая ячейка</translation>
    </message>
    <message numerus="yes">
        <source>%n empty cells</source>
        <translation>
            <numerusform>%n пустая ячейка</numerusform>
            <numerusform>%n пустые ячейки</numerusform>
            <numerusform>%n пустых ячеек</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 is longer than %2 characters</source>
        <translation>%1 длиннее %2 знаков</translation>
    </message>
    <message>
        <source>%1 holds %2 more often than the mark of an empty box, %3</source>
        <translation>в %1 %2 встречается чаще, чем в отметке пустого поля, %3</translation>
    </message>
    <message>
        <source>%1 is not one of %2</source>
        <translation>%1 — не из %2</translation>
    </message>
    <message>
        <source>%1 holds %2, not one of %3</source>
        <translation>в %1 есть %2, не из %3</translation>
    </message>
    <message>
        <source>time: %1 is not a whole number of minutes</source>
        <translation>время: %1 — не целое число минут</translation>
    </message>
    <message>
        <source>time: %1 is more than %2 minutes</source>
        <translation>время: %1 — больше %2 минут</translation>
    </message>
    <message>
        <source>: does not hold </source>
        <translation>: не содержит </translation>
    </message>
    <message>
        <source>no answer</source>
        <translation>нет ответа</translation>
    </message>
    <message>
        <source>the scoring step wrote %1 %2</source>
        <translation>подсчёт записал %1 %2</translation>
    </message>
    <message>
        <source>unknown to its results window</source>
        <translation>(этой метки нет в окне результатов)</translation>
    </message>
    <message>
        <source>twice</source>
        <translation>дважды</translation>
    </message>
    <message>
        <source>the scoring step did not write %1</source>
        <translation>подсчёт не записал %1</translation>
    </message>
    <message>
        <source>line %1 (to line %2): </source>
        <translation>строка %1 (по строку %2): </translation>
    </message>
    <message>
        <source>line %1: </source>
        <translation>строка %1: </translation>
    </message>
    <message>
        <source>Try &apos;tala journal --help&apos;.
</source>
        <translation>Подробнее: &apos;tala journal --help&apos;.
</translation>
    </message>
    <message>
        <source>writing to standard output failed: %1</source>
        <translation>не удалось записать в стандартный вывод: %1</translation>
    </message>
    <message>
        <source>there is no record %1</source>
        <translation>записи %1 нет</translation>
    </message>
    <message>
        <source>record %1: &apos;%2&apos; is no method this program knows</source>
        <translation>запись %1: &apos;%2&apos; — методика, которой эта программа не знает</translation>
    </message>
    <message>
        <source>record %1: its answers cannot be read</source>
        <translation>запись %1: её ответы не читаются</translation>
    </message>
    <message>
        <source>record %1: its values cannot be read</source>
        <translation>запись %1: её значения не читаются</translation>
    </message>
    <message>
        <source>no command given; the commands: %1</source>
        <translation>не указана команда; команды: %1</translation>
    </message>
    <message>
        <source>&apos;%1&apos; does not take --%2</source>
        <translation>&apos;%1&apos; не принимает --%2</translation>
    </message>
    <message>
        <source>&apos;%1&apos; takes no argument</source>
        <translation>&apos;%1&apos; не принимает аргументов</translation>
    </message>
    <message>
        <source>&apos;%1&apos; takes one argument</source>
        <translation>&apos;%1&apos; принимает один аргумент</translation>
    </message>
    <message>
        <source>unknown command &apos;%1&apos;; the commands: %2</source>
        <translation>неизвестная команда &apos;%1&apos;; команды: %2</translation>
    </message>
    <message>
        <source>--%1: &apos;%2&apos; is not a date of the form YYYY-MM-DD</source>
        <translation>--%1: &apos;%2&apos; — не дата вида ГГГГ-ММ-ДД</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a record number</source>
        <translation>&apos;%1&apos; — не номер записи</translation>
    </message>
    <message>
        <source>there is no record %1: nothing has been saved yet</source>
        <translation>записи %1 нет: ещё ничего не сохранено</translation>
    </message>
    <message>
        <source>--header takes labels or captions, not &apos;%1&apos;</source>
        <translation>--header принимает labels или captions, а не &apos;%1&apos;</translation>
    </message>
    <message>
        <source>there is no journal at %1: nothing has been saved yet</source>
        <translation>журнала %1 нет: ещё ничего не сохранено</translation>
    </message>
    <message>
        <source>no records of the code &apos;%1&apos;: nothing has been saved yet</source>
        <translation>записей с кодом &apos;%1&apos; нет: ещё ничего не сохранено</translation>
    </message>
    <message>
        <source>no records of the code &apos;%1&apos;</source>
        <translation>записей с кодом &apos;%1&apos; нет</translation>
    </message>
    <message>
        <source>writing to %1 failed: %2</source>
        <translation>не удалось записать в %1: %2</translation>
    </message>
    <message>
        <source>writing %1 failed: %2</source>
        <translation>не удалось записать %1: %2</translation>
    </message>
    <message>
        <source>the export of every method needs --output FILE (or --method)</source>
        <translation>для выгрузки всех методик нужен --output ФАЙЛ (или --method)</translation>
    </message>
    <message>
        <source>--header takes names or captions for numbers, not &apos;%1&apos;</source>
        <translation>--header для чисел принимает names или captions, а не &apos;%1&apos;</translation>
    </message>
    <message>
        <source>the identifier</source>
        <translation>идентификатор</translation>
    </message>
    <message>
        <source>the code</source>
        <translation>код</translation>
    </message>
    <message>
        <source>cannot make %1: %2</source>
        <translation>не удалось создать %1: %2</translation>
    </message>
    <message>
        <source>%1 is empty</source>
        <translation>%1: пусто</translation>
    </message>
    <message>
        <source>%1 is not valid Unicode text</source>
        <translation>%1: недопустимый текст Юникода</translation>
    </message>
    <message>
        <source>%1 holds a control character (U+%2)</source>
        <translation>%1: управляющий символ (U+%2)</translation>
    </message>
    <message>
        <source>%1 is %2 characters long; at most %3 are kept</source>
        <translation>%1: длина %2 симв., сохраняется не больше %3</translation>
    </message>
    <message>
        <source>the SQLite driver gives no handle</source>
        <translation>драйвер SQLite не даёт доступа к базе</translation>
    </message>
    <message>
        <source>%1 the journal at %2 failed: %3</source>
        <translation>не удалось %1 %2: %3</translation>
    </message>
    <message>
        <source>opening the journal at %1 failed: %2</source>
        <translation>не удалось открыть журнал %1: %2</translation>
    </message>
    <message>
        <source>saving to the journal at %1 failed: %2</source>
        <translation>не удалось сохранить в журнал %1: %2</translation>
    </message>
    <message>
        <source>saving to the journal at %1 failed: %2 record numbers came back for %3 records</source>
        <translation>не удалось сохранить в журнал %1: для записей (%3) вернулось номеров: %2</translation>
    </message>
    <message>
        <source>saving to the journal at %1 failed: the last record was numbered %2, not %3</source>
        <translation>не удалось сохранить в журнал %1: последняя запись получила номер %2, а не %3</translation>
    </message>
    <message>
        <source>saving to</source>
        <translation>сохранить в журнал</translation>
    </message>
    <message>
        <source>writing the audit trail of</source>
        <translation>сделать запись аудита в журнале</translation>
    </message>
    <message>
        <source>the sheet names no method</source>
        <translation>в бланке не указана методика</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a rating of the method (%2)</source>
        <translation>&apos;%1&apos; — не вариант оценки методики (%2)</translation>
    </message>
    <message>
        <source>the method has no rating</source>
        <translation>у методики нет вариантов оценки</translation>
    </message>
    <message>
        <source>the date of testing is not a date</source>
        <translation>дата тестирования — не дата</translation>
    </message>
    <message>
        <source>the note</source>
        <translation>примечание</translation>
    </message>
    <message>
        <source>not saved: %1</source>
        <translation>не сохранено: %1</translation>
    </message>
    <message>
        <source>saving to the journal at %1 failed: no record number came back</source>
        <translation>не удалось сохранить в журнал %1: не вернулся номер записи</translation>
    </message>
    <message>
        <source>reading</source>
        <translation>прочитать журнал</translation>
    </message>
    <message>
        <source>there is no record %1 in the journal at %2</source>
        <translation>в журнале %2 нет записи %1</translation>
    </message>
    <message>
        <source>the SQLite driver of Qt SQL is not installed (Debian: libqt6sql6-sqlite)</source>
        <translation>драйвер SQLite для Qt SQL не установлен (Debian: libqt6sql6-sqlite)</translation>
    </message>
    <message>
        <source>the journal %1 is a folder</source>
        <translation>журнал %1 — папка</translation>
    </message>
    <message>
        <source>cannot make the journal at %1: %2</source>
        <translation>не удалось создать журнал %1: %2</translation>
    </message>
    <message>
        <source>the PostgreSQL driver of Qt SQL is not installed (Debian: libqt6sql6-psql)</source>
        <translation>драйвер PostgreSQL для Qt SQL не установлен (Debian: libqt6sql6-psql)</translation>
    </message>
    <message>
        <source>cannot open the journal at %1: %2</source>
        <translation>не удалось открыть журнал %1: %2</translation>
    </message>
    <message>
        <source>it cannot keep a write-ahead log</source>
        <translation>в нём нельзя вести журнал упреждающей записи</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a date of the form YYYY-MM-DD</source>
        <translation>&apos;%1&apos; — не дата вида ГГГГ-ММ-ДД</translation>
    </message>
    <message>
        <source>not corrected: %1</source>
        <translation>не исправлено: %1</translation>
    </message>
    <message>
        <source>correcting</source>
        <translation>исправить запись в журнале</translation>
    </message>
    <message>
        <source>deleting from</source>
        <translation>удалить запись из журнала</translation>
    </message>
    <message>
        <source>erasing from</source>
        <translation>стереть записи из журнала</translation>
    </message>
    <message>
        <source>record %1 is of a method this program does not know (%2)</source>
        <translation>запись %1 — по методике, которой эта программа не знает (%2)</translation>
    </message>
    <message>
        <source>record %1: %2 entry is not the answers of the method&apos;s window</source>
        <translation>запись %1: %2 ввод — не ответы окна методики</translation>
    </message>
    <message>
        <source>the second</source>
        <translation>второй</translation>
    </message>
    <message>
        <source>the first</source>
        <translation>первый</translation>
    </message>
    <message>
        <source>record %1: &apos;%2&apos; is not a rating of the method</source>
        <translation>запись %1: &apos;%2&apos; — не вариант оценки методики</translation>
    </message>
    <message>
        <source>the differences of record %1 must be settled by an operator other than the second entry&apos;s (%2)</source>
        <translation>расхождения записи %1 должен устранить не тот оператор, что сделал второй ввод (%2)</translation>
    </message>
    <message>
        <source>record %1 is verified already</source>
        <translation>запись %1 уже сверена</translation>
    </message>
    <message>
        <source>record %1 has its second entry already (by %2)</source>
        <translation>у записи %1 уже есть второй ввод (%2)</translation>
    </message>
    <message>
        <source>the second entry of record %1 must be typed by an operator other than the first entry&apos;s (%2)</source>
        <translation>второй ввод записи %1 должен сделать не тот оператор, что сделал первый (%2)</translation>
    </message>
    <message>
        <source>marking a record verified in</source>
        <translation>отметить запись проверенной в журнале</translation>
    </message>
    <message>
        <source>not settled: the entries of record %1 do not differ at %2</source>
        <translation>не устранено: вводы записи %1 не расходятся в %2</translation>
    </message>
    <message>
        <source>not settled: no text from the paper for %1 (%2) of record %3</source>
        <translation>не устранено: нет текста с бланка для %1 (%2) записи %3</translation>
    </message>
    <message>
        <source>not settled: &apos;%1&apos; is no answer for %2 (%3)</source>
        <translation>не устранено: &apos;%1&apos; — не ответ для %2 (%3)</translation>
    </message>
    <message>
        <source>not settled: the sheet as settled fails its window&apos;s check at %1</source>
        <translation>не устранено: исправленный бланк не проходит проверку окна в %1</translation>
    </message>
    <message>
        <source>settling in</source>
        <translation>устранить расхождения в журнале</translation>
    </message>
    <message>
        <source>record %1 has no second entry to settle</source>
        <translation>у записи %1 нет второго ввода, расхождения которого можно устранить</translation>
    </message>
    <message>
        <source>verifying in</source>
        <translation>сверить запись в журнале</translation>
    </message>
    <message>
        <source>writing to</source>
        <translation>записать в журнал</translation>
    </message>
    <message>
        <source>the journal at %1 is kept by a PostgreSQL server: back it up with pg_dump (%2 -Fc -f FILE)</source>
        <translation>журнал %1 ведёт сервер PostgreSQL: резервную копию делает pg_dump (%2 -Fc -f FILE)</translation>
    </message>
    <message>
        <source>backing up</source>
        <translation>сделать резервную копию журнала</translation>
    </message>
    <message>
        <source>checking</source>
        <translation>проверить журнал</translation>
    </message>
    <message>
        <source>integrity check: %1</source>
        <translation>проверка целостности: %1</translation>
    </message>
    <message>
        <source>a row of %1 refers to a missing row of %2</source>
        <translation>строка %1 ссылается на отсутствующую строку %2</translation>
    </message>
    <message>
        <source>record %1: its save is not in the audit trail</source>
        <translation>запись %1: её сохранения нет в журнале изменений</translation>
    </message>
    <message>
        <source>record %1: &apos;%2&apos; is no method this program scores</source>
        <translation>запись %1: &apos;%2&apos; — не методика, которую обрабатывает эта программа</translation>
    </message>
    <message>
        <source>record %1: its answers are not those of the method %2</source>
        <translation>запись %1: её ответы — не ответы методики %2</translation>
    </message>
    <message>
        <source>%1 is missing, scored again &apos;%2&apos;</source>
        <translation>%1 нет, при повторной обработке &apos;%2&apos;</translation>
    </message>
    <message>
        <source>%1 is &apos;%2&apos;, scored again &apos;%3&apos;</source>
        <translation>%1 = &apos;%2&apos;, при повторной обработке &apos;%3&apos;</translation>
    </message>
    <message>
        <source>%1 is not a value of the method</source>
        <translation>%1 — не показатель методики</translation>
    </message>
    <message>
        <source>record %1: %2</source>
        <translation>запись %1: %2</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a PostgreSQL URL of the form postgresql://user@host:port/database</source>
        <translation>&apos;%1&apos; — не адрес PostgreSQL вида postgresql://user@host:port/database</translation>
    </message>
    <message>
        <source>a password does not belong in the database URL; put it in ~/.pgpass or PGPASSWORD</source>
        <translation>пароль не указывают в адресе базы данных; его место — ~/.pgpass или PGPASSWORD</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a port number</source>
        <translation>&apos;%1&apos; — не номер порта</translation>
    </message>
    <message>
        <source>&apos;%1=%2&apos; is not a connection parameter</source>
        <translation>&apos;%1=%2&apos; — не параметр подключения</translation>
    </message>
    <message>
        <source>&apos;%1&apos;: the database is sqlite:PATH, a path, or postgresql://user@host:port/database</source>
        <translation>&apos;%1&apos;: база данных — это sqlite:PATH, путь или postgresql://user@host:port/database</translation>
    </message>
    <message>
        <source>no path given for the SQLite database</source>
        <translation>не указан путь к базе SQLite</translation>
    </message>
    <message>
        <source>--database: %1</source>
        <translation>--database: %1</translation>
    </message>
    <message>
        <source>TALA_DATABASE: %1</source>
        <translation>TALA_DATABASE: %1</translation>
    </message>
    <message>
        <source>the setting journal/database in %1: %2</source>
        <translation>настройка journal/database в %1: %2</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>updating the journal&apos;s schema</source>
        <translation>обновление схемы журнала</translation>
    </message>
    <message>
        <source>the journal has no schema version</source>
        <translation>у журнала нет версии схемы</translation>
    </message>
    <message>
        <source>the journal has schema version %1, newer than this program&apos;s %2: it was made by a later Tala</source>
        <translation>версия схемы журнала %1 новее версии этой программы (%2): журнал создан более новой версией программы</translation>
    </message>
    <message>
        <source>the journal has schema version %1, newer than this program&apos;s %2</source>
        <translation>версия схемы журнала %1 новее версии этой программы (%2)</translation>
    </message>
    <message>
        <source>Usage: %1</source>
        <translation>Использование: %1</translation>
    </message>
    <message>
        <source>--pdf FILE is needed</source>
        <translation>нужен --pdf FILE</translation>
    </message>
    <message>
        <source>no record given</source>
        <translation>не указана запись</translation>
    </message>
    <message>
        <source>record %1: its answers or values cannot be read</source>
        <translation>запись %1: её ответы или значения не читаются</translation>
    </message>
    <message>
        <source>record %1 went or changed while the report was written; nothing written</source>
        <translation>запись %1 удалена или изменена, пока писался отчёт; ничего не записано</translation>
    </message>
    <message>
        <source>the report could not be drawn</source>
        <translation>не удалось нарисовать отчёт</translation>
    </message>
    <message>
        <source>1 page in %1</source>
        <translation>1 страница в %1</translation>
    </message>
    <message numerus="yes">
        <source>%n pages in %1</source>
        <translation>
            <numerusform>%n страница в %1</numerusform>
            <numerusform>%n страницы в %1</numerusform>
            <numerusform>%n страниц в %1</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 (subtest %2, question %3)</source>
        <translation>%1 (субтест %2, вопрос %3)</translation>
    </message>
    <message>
        <source>1 error text cut to %1 bytes; the CSV form keeps it whole</source>
        <translation>1 текст ошибки урезан до %1 байт; в CSV он хранится целиком</translation>
    </message>
    <message numerus="yes">
        <source>%n error texts cut to %1 bytes; the CSV form keeps them whole</source>
        <translation>
            <numerusform>%n текст ошибки урезан до %1 байт; в CSV они хранятся целиком</numerusform>
            <numerusform>%n текста ошибок урезаны до %1 байт; в CSV они хранятся целиком</numerusform>
            <numerusform>%n текстов ошибок урезаны до %1 байт; в CSV они хранятся целиком</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 holds an invisible character (U+%2)</source>
        <translation>%1: невидимый символ (U+%2)</translation>
    </message>
    <message>
        <source>%1 holds a space other than the plain one (U+%2)</source>
        <translation>%1: пробел, отличный от обычного (U+%2)</translation>
    </message>
    <message>
        <source>%1 begins or ends with a space</source>
        <translation>%1: пробел в начале или в конце</translation>
    </message>
    <message>
        <source>the date of testing %1 is after today, %2</source>
        <translation>дата тестирования %1 позже сегодняшней, %2</translation>
    </message>
    <message>
        <source>the audit trail&apos;s triggers that refuse changes to it are gone or disabled</source>
        <translation>триггеры, запрещающие изменять журнал аудита, удалены или отключены</translation>
    </message>
    <message>
        <source>audit line %1 does not hold: it was changed, or a line before it was taken out or put in</source>
        <translation>строка аудита %1 не сходится: она изменена, или перед ней строка удалена либо вставлена</translation>
    </message>
    <message>
        <source>audit line %1 does not hold: what it says of its record was changed</source>
        <translation>строка аудита %1 не сходится: изменено то, что она говорит о своей записи</translation>
    </message>
    <message>
        <source>audit line %1: when it made the chain again, these lines did not hold: %2</source>
        <translation>строка аудита %1: когда она заново строила цепочку, не сходились строки: %2</translation>
    </message>
    <message>
        <source>audit line %1: its code and values were erased, though it names no record</source>
        <translation>строка аудита %1: её код и значения стёрты, хотя она не называет записи</translation>
    </message>
    <message>
        <source>audit line %1: its code and values were erased, yet record %2 is in the journal</source>
        <translation>строка аудита %1: её код и значения стёрты, но запись %2 есть в журнале</translation>
    </message>
    <message>
        <source>record %1: deleted by audit line %2, yet in the journal</source>
        <translation>запись %1: удалена строкой аудита %2, но есть в журнале</translation>
    </message>
    <message>
        <source>record %1: it is not as audit line %2 left it: changed outside the program</source>
        <translation>запись %1: не такая, какой её оставила строка аудита %2: изменена в обход программы</translation>
    </message>
    <message>
        <source>record %1: written by audit line %2, missing from the journal: deleted outside the program</source>
        <translation>запись %1: записана строкой аудита %2, но её нет в журнале: удалена в обход программы</translation>
    </message>
    <message>
        <source>the journal at %1 is a SQLite file: its operators are whoever may write the file</source>
        <translation>журнал %1 — файл SQLite: его операторы — все, кто может писать в файл</translation>
    </message>
    <message>
        <source>setting up</source>
        <translation>настроить журнал</translation>
    </message>
    <message>
        <source>the journal&apos;s tables at %1 are not this role&apos;s: connect as their owner</source>
        <translation>таблицы журнала %1 принадлежат не этой роли: подключитесь от имени их владельца</translation>
    </message>
    <message>
        <source>the database holds no journal yet, and this role may not make its tables: the administrator makes them with &apos;tala journal setup OPERATORS&apos;, connected as the role that is to own them</source>
        <translation>в базе ещё нет журнала, а эта роль не может создать его таблицы: их создаёт администратор командой &apos;tala journal setup OPERATORS&apos;, подключившись от имени роли, которой они будут принадлежать</translation>
    </message>
    <message>
        <source>the journal&apos;s schema is version %1 and this program&apos;s %2, and only the tables&apos; owner may bring it up to date: the administrator runs &apos;tala journal setup OPERATORS&apos;, connected as that role</source>
        <translation>схема журнала версии %1, а этой программы — %2, и обновить её может только владелец таблиц: администратор выполняет &apos;tala journal setup OPERATORS&apos;, подключившись от имени этой роли</translation>
    </message>
    <message>
        <source>chaining the audit trail: %1</source>
        <translation>связывание журнала аудита в цепочку: %1</translation>
    </message>
    <message>
        <source>the records of %1 changed while they were exported (%2 counted, %3 read): export them again</source>
        <translation>записи %1 изменились во время выгрузки (насчитано %2, прочитано %3): выгрузите их ещё раз</translation>
    </message>
    <message>
        <source>the records are erased, but another connection keeps reading an earlier state of the journal at %1: the erased pages stay in its log until it ends</source>
        <translation>записи стёрты, но другое подключение ещё читает прежнее состояние журнала %1: стёртые страницы остаются в его журнале упреждающей записи, пока оно не закончит</translation>
    </message>
    <message>
        <source>the journal is damaged (%1); tala journal check tells more</source>
        <translation>журнал повреждён (%1); подробнее скажет tala journal check</translation>
    </message>
    <message>
        <source>the database holds tables but no journal; it is left as it is</source>
        <translation>в базе данных есть таблицы, но нет журнала; она оставлена как есть</translation>
    </message>
    <message>
        <source>&apos;%1&apos; needs --method</source>
        <translation>&apos;%1&apos; требует --method</translation>
    </message>
    <message>
        <source>--rating: %1 has no ratings</source>
        <translation>--rating: у методики %1 нет вариантов оценки</translation>
    </message>
    <message>
        <source>--rating: &apos;%1&apos; is no rating of %2; its ratings: %3</source>
        <translation>--rating: &apos;%1&apos; — не вариант оценки методики %2; её варианты: %3</translation>
    </message>
    <message>
        <source>the records are of several ratings (%1): choose one with --rating</source>
        <translation>записи разных вариантов оценки (%1): выберите один через --rating</translation>
    </message>
    <message>
        <source>no records of the code &apos;%1&apos; by %2</source>
        <translation>нет записей кода &apos;%1&apos; по методике %2</translation>
    </message>
    <message>
        <source>--pdf is not available here</source>
        <translation>--pdf здесь недоступен</translation>
    </message>
    <message>
        <source>the cause is not known</source>
        <translation>причина не установлена</translation>
    </message>
    <message>
        <source>the disk is full</source>
        <translation>диск заполнен</translation>
    </message>
    <message>
        <source>the disk it is on is read-only</source>
        <translation>его диск доступен только для чтения</translation>
    </message>
    <message>
        <source>this user has no right to it</source>
        <translation>у этого пользователя нет на это прав</translation>
    </message>
    <message>
        <source>the disk fails to read or write it</source>
        <translation>диск не читает или не записывает его</translation>
    </message>
    <message>
        <source>there is not enough memory</source>
        <translation>не хватает памяти</translation>
    </message>
    <message>
        <source>the system refuses it (error %1)</source>
        <translation>система отказала (ошибка %1)</translation>
    </message>
    <message>
        <source>the server keeps the database read-only</source>
        <translation>база данных на сервере доступна только для чтения</translation>
    </message>
    <message>
        <source>the server&apos;s disk is full</source>
        <translation>диск сервера заполнен</translation>
    </message>
    <message>
        <source>the server has not enough memory or connections left</source>
        <translation>серверу не хватает памяти или свободных подключений</translation>
    </message>
    <message>
        <source>this role has no right to it</source>
        <translation>у этой роли нет на это прав</translation>
    </message>
    <message>
        <source>the server refuses this role or its password</source>
        <translation>сервер не принимает эту роль или её пароль</translation>
    </message>
    <message>
        <source>the server has no such database</source>
        <translation>на сервере нет такой базы данных</translation>
    </message>
    <message>
        <source>the connection to the server was lost</source>
        <translation>связь с сервером потеряна</translation>
    </message>
    <message>
        <source>the server cancelled the statement</source>
        <translation>сервер прервал запрос</translation>
    </message>
    <message>
        <source>another connection&apos;s change was in the way; try again</source>
        <translation>помешало изменение из другого подключения; повторите попытку</translation>
    </message>
    <message>
        <source>another connection holds it locked</source>
        <translation>его заблокировало другое подключение</translation>
    </message>
    <message>
        <source>the file is no journal, nor any database</source>
        <translation>файл — не журнал и вообще не база данных</translation>
    </message>
    <message>
        <source>the file is damaged</source>
        <translation>файл повреждён</translation>
    </message>
    <message>
        <source>another program holds it locked</source>
        <translation>его заблокировала другая программа</translation>
    </message>
    <message>
        <source>it may not be written</source>
        <translation>в него нельзя записывать</translation>
    </message>
    <message>
        <source>the file cannot be opened</source>
        <translation>файл не открывается</translation>
    </message>
    <message>
        <source>this user may not read the file</source>
        <translation>этому пользователю нельзя читать файл</translation>
    </message>
    <message>
        <source>the file is read-only</source>
        <translation>файл доступен только для чтения</translation>
    </message>
    <message>
        <source>its folder is read-only, and the journal keeps files beside it</source>
        <translation>его папка доступна только для чтения, а журнал держит рядом с собой свои файлы</translation>
    </message>
    <message>
        <source>%1 is a file, where a folder should be</source>
        <translation>на месте папки %1 — файл</translation>
    </message>
    <message>
        <source>the folder %1 cannot be made (%2)</source>
        <translation>папку %1 создать нельзя (%2)</translation>
    </message>
    <message>
        <source>its folder is read-only</source>
        <translation>его папка доступна только для чтения</translation>
    </message>
    <message>
        <source>the server refuses the role, its password or the database</source>
        <translation>сервер не принимает роль, её пароль или базу данных</translation>
    </message>
    <message>
        <source>the server is starting or shutting down and accepts no connections</source>
        <translation>сервер запускается или останавливается и не принимает подключений</translation>
    </message>
    <message>
        <source>no server answers there</source>
        <translation>по этому адресу сервер не отвечает</translation>
    </message>
    <message>
        <source>cannot open the journal: %1</source>
        <translation>не удалось открыть журнал: %1</translation>
    </message>
    <message>
        <source>cannot make the journal: %1</source>
        <translation>не удалось создать журнал: %1</translation>
    </message>
</context>
</TS>
