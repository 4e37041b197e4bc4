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
        <source>Try 'tala score --help'.
</source>
        <translation>Подробнее: 'tala score --help'.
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
        <source>--header takes labels, captions or names, not '%1'</source>
        <translation>--header принимает labels, captions или names, а не '%1'</translation>
    </message>
    <message>
        <source>--separator takes ',', ';' or tab, not '%1'</source>
        <translation>--separator принимает ',', ';' или tab, а не '%1'</translation>
    </message>
    <message>
        <source>--encoding takes utf-8 or cp1251, not '%1'</source>
        <translation>--encoding принимает utf-8 или cp1251, а не '%1'</translation>
    </message>
    <message>
        <source>--format takes csv, xlsx or sav, not '%1'</source>
        <translation>--format принимает csv, xlsx или sav, а не '%1'</translation>
    </message>
    <message>
        <source>--values takes texts (csv only) or numbers, not '%1'</source>
        <translation>--values принимает texts (только для csv) или numbers, а не '%1'</translation>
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
        <source>unknown method '%1'; the methods: %2</source>
        <translation>неизвестная методика '%1'; методики: %2</translation>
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
        <source>Try 'tala journal --help'.
</source>
        <translation>Подробнее: 'tala journal --help'.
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
        <source>record %1: '%2' is no method this program knows</source>
        <translation>запись %1: '%2' — методика, которой эта программа не знает</translation>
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
        <source>no command given: list, show, export, audit, backup, check or erase</source>
        <translation>не указана команда: list, show, export, audit, backup, check или erase</translation>
    </message>
    <message>
        <source>'%1' does not take --%2</source>
        <translation>'%1' не принимает --%2</translation>
    </message>
    <message>
        <source>'%1' takes no argument</source>
        <translation>'%1' не принимает аргументов</translation>
    </message>
    <message>
        <source>'%1' takes one argument</source>
        <translation>'%1' принимает один аргумент</translation>
    </message>
    <message>
        <source>unknown command '%1': list, show, export, audit, backup, check or erase</source>
        <translation>неизвестная команда '%1': list, show, export, audit, backup, check или erase</translation>
    </message>
    <message>
        <source>--%1: '%2' is not a date of the form YYYY-MM-DD</source>
        <translation>--%1: '%2' — не дата вида ГГГГ-ММ-ДД</translation>
    </message>
    <message>
        <source>'%1' is not a record number</source>
        <translation>'%1' — не номер записи</translation>
    </message>
    <message>
        <source>there is no record %1: nothing has been saved yet</source>
        <translation>записи %1 нет: ещё ничего не сохранено</translation>
    </message>
    <message>
        <source>--header takes labels or captions, not '%1'</source>
        <translation>--header принимает labels или captions, а не '%1'</translation>
    </message>
    <message>
        <source>there is no journal at %1: nothing has been saved yet</source>
        <translation>журнала %1 нет: ещё ничего не сохранено</translation>
    </message>
    <message>
        <source>no records of the code '%1': nothing has been saved yet</source>
        <translation>записей с кодом '%1' нет: ещё ничего не сохранено</translation>
    </message>
    <message>
        <source>no records of the code '%1'</source>
        <translation>записей с кодом '%1' нет</translation>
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
        <source>--header takes names or captions for numbers, not '%1'</source>
        <translation>--header для чисел принимает names или captions, а не '%1'</translation>
    </message>
</context>
</TS>