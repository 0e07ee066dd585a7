// Whether a word is a keyword depends on its place in the grammar, so each construct is checked.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>

#include "bench/style_lowered.h"
#include "conversion/SourceText.h"
#include "conversion/abap/Words.h"

namespace zindle {
namespace {

// Runs the converter on one text with the given case choice and style, keeping line ends as they
// are, and returns what it wrote. Every check in this document goes through it, through Restored,
// or through the direct ConvertText call in the BetweenTokens test. That call brace-initializes
// the same four options in the same order (choice, line ends, code rule, style), so a change to
// the option order has to be made in both places.
std::string Convert(std::string_view text, CaseChoice choice, CaseStyle style) {
  // Starts empty, so the returned string holds only the output of this one call and nothing from
  // an earlier conversion.
  std::string out;
  // LineEnds::Keep leaves the '\n' of multi-line rows in place, so the whole text, with its
  // indentation and line breaks, can be compared exactly against the row. CR LF handling is
  // checked on its own with LineEnds::Window in the BetweenTokens test. CaseChoice::Upper or Lower
  // and CaseStyle::Keywords come straight from the caller.
  ConvertText(text, {choice, LineEnds::Keep, CodeRule::AbapLiterals, style}, out);
  return out;
}

// The row with its code lowered (but what the style keeps as written), then restored by the
// keyword style.
std::string Restored(std::string_view row) {
  // Lowers first, then converts with the upper keyword style. A row therefore passes only when the
  // converter decides, word by word and from the grammar alone, which words were keywords. For the
  // row "DATA value TYPE i VALUE 10." the lowered text has value twice. The result must raise only
  // the second one, after TYPE i, to VALUE and must keep the declared name value lower.
  return Convert(bench::StyleLowered(row), CaseChoice::Upper, CaseStyle::Keywords);
}

// A statement, or a few lines, written keywords upper and names lower.
struct Row {
  // Used as the gtest parameter name through RowName. Within one table each name must therefore be
  // unique and use only letters, digits and underscores, as gtest requires of generated test
  // names.
  const char* name;
  // This is both the expected output and the source of the input. The suites lower it and require
  // the conversion to give back this exact text, including spaces, line breaks, comments and
  // literals.
  const char* code;
};

// Name generator for INSTANTIATE_TEST_SUITE_P over Row tables; it copies the C string into the
// std::string that gtest needs. BothStyles rows cannot use it because its parameter type is fixed
// to Row, which is why KeptAsWritten passes its own lambda.
std::string RowName(const testing::TestParamInfo<Row>& info) { return info.param.name; }

// DATA, TYPES, CONSTANTS, table types and keys, structures, field symbols, inline declarations.
const Row kDeclarations[] = {
    {"ValueNamedValue", "DATA value TYPE i VALUE 10."},
    {"CharacterWithLength", "DATA text TYPE c LENGTH 30."},
    {"PackedWithDecimals", "DATA amount TYPE p LENGTH 8 DECIMALS 2."},
    {"LengthInParentheses", "DATA code(10) TYPE c."},
    {"ChainOfWordNames",
     "DATA: line  TYPE ty_line,\n"
     "      lines TYPE ty_lines,\n"
     "      index TYPE i."},
    {"ClientAndOptionsAsNames",
     "DATA: client  TYPE mandt,\n"
     "      options TYPE ty_options."},
    {"LikeLineOf", "DATA field LIKE LINE OF fields."},
    {"ComponentType", "DATA name TYPE ty_line-name."},
    {"GenericDataReference", "DATA ref TYPE REF TO data."},
    {"ObjectReference", "DATA object TYPE REF TO zcl_reader."},
    {"InitialValue", "DATA flag TYPE abap_bool VALUE IS INITIAL."},
    {"StandardTableDefaultKey", "DATA table TYPE STANDARD TABLE OF ty_line WITH DEFAULT KEY."},
    {"SortedTableKeyOfWordComponents",
     "TYPES ty_sorted TYPE SORTED TABLE OF ty_line WITH UNIQUE KEY name type."},
    {"HashedWithSecondarySortedKey",
     "TYPES ty_map TYPE HASHED TABLE OF ty_line\n"
     "  WITH UNIQUE KEY name\n"
     "  WITH NON-UNIQUE SORTED KEY by_value COMPONENTS value."},
    {"PrimaryKeyWithAlias",
     "TYPES ty_keyed TYPE SORTED TABLE OF ty_line\n"
     "  WITH UNIQUE KEY primary_key ALIAS by_name COMPONENTS name."},
    {"EmptyKeyAndInitialSize",
     "TYPES ty_texts TYPE STANDARD TABLE OF string WITH EMPTY KEY INITIAL SIZE 10."},
    {"KeyOfTableLine", "TYPES ty_names TYPE SORTED TABLE OF string WITH UNIQUE KEY table_line."},
    {"TableOfReferences",
     "TYPES ty_objects TYPE STANDARD TABLE OF REF TO zcl_reader WITH EMPTY KEY."},
    {"RangeNamedOptions", "DATA options TYPE RANGE OF i."},
    {"StructureType",
     "TYPES: BEGIN OF ty_line,\n"
     "         name  TYPE string,\n"
     "         type  TYPE c LENGTH 1,\n"
     "         value TYPE i,\n"
     "       END OF ty_line."},
    {"NestedStructureOfWordNames",
     "DATA: BEGIN OF structure,\n"
     "        key TYPE i,\n"
     "        BEGIN OF data,\n"
     "          text TYPE string,\n"
     "        END OF data,\n"
     "      END OF structure."},
    {"IncludeTypeRenamed",
     "TYPES BEGIN OF ty_row.\n"
     "  INCLUDE TYPE ty_line AS line RENAMING WITH SUFFIX _line.\n"
     "TYPES END OF ty_row."},
    {"IncludeStructureNamedStructure",
     "DATA BEGIN OF copy.\n"
     "  INCLUDE STRUCTURE structure.\n"
     "DATA END OF copy."},
    {"ConstantStructureNamedType",
     "CONSTANTS: BEGIN OF type,\n"
     "             text   TYPE c LENGTH 1 VALUE 'T',\n"
     "             number TYPE c LENGTH 1 VALUE 'N',\n"
     "           END OF type."},
    {"ConstantNamedDefault", "CONSTANTS default TYPE string VALUE `none`."},
    {"StaticsNamedCount", "STATICS count TYPE i."},
    {"FieldSymbolTyped", "FIELD-SYMBOLS <line> TYPE ty_line."},
    {"FieldSymbolsGeneric",
     "FIELD-SYMBOLS: <value> TYPE any,\n"
     "               <table> TYPE ANY TABLE,\n"
     "               <rows>  TYPE INDEX TABLE."},
    {"InlineDataNamedLine", "DATA(line) = get_line( index )."},
    {"InlineFinal", "FINAL(result) = to_upper( name )."},
    {"InlineFieldSymbol", "ASSIGN structure-value TO FIELD-SYMBOL(<value>)."},
};

// IF, CASE, loops, exceptions and the statements that leave a block.
const Row kControl[] = {
    {"IfElseifElse",
     "IF type = 'A'.\n"
     "  value = 1.\n"
     "ELSEIF type = 'B'.\n"
     "  value = 2.\n"
     "ELSE.\n"
     "  CLEAR value.\n"
     "ENDIF."},
    {"CaseWhenOrOthers",
     "CASE type.\n"
     "  WHEN 'A' OR 'B'.\n"
     "    result = text.\n"
     "  WHEN OTHERS.\n"
     "    CLEAR result.\n"
     "ENDCASE."},
    {"CaseOnBuiltInFunction",
     "CASE strlen( text ).\n"
     "  WHEN 0.\n"
     "    RETURN.\n"
     "ENDCASE."},
    {"CaseTypeOf",
     "CASE TYPE OF object.\n"
     "  WHEN TYPE zcl_reader INTO DATA(reader).\n"
     "    reader->read( ).\n"
     "  WHEN OTHERS.\n"
     "ENDCASE."},
    {"DoTimes",
     "DO 3 TIMES.\n"
     "  index = sy-index.\n"
     "ENDDO."},
    {"DoWithExit",
     "DO.\n"
     "  IF index > 10.\n"
     "    EXIT.\n"
     "  ENDIF.\n"
     "  index = index + 1.\n"
     "ENDDO."},
    {"WhileWithContinue",
     "WHILE index < lines( table ).\n"
     "  index = index + 1.\n"
     "  IF table[ index ] IS INITIAL.\n"
     "    CONTINUE.\n"
     "  ENDIF.\n"
     "  count = count + 1.\n"
     "ENDWHILE."},
    {"LoopIntoField",
     "LOOP AT fields INTO field.\n"
     "ENDLOOP."},
    {"LoopAssigningWhere",
     "LOOP AT table ASSIGNING FIELD-SYMBOL(<line>) WHERE type = 'X' AND value > 0.\n"
     "ENDLOOP."},
    {"LoopReferenceUsingKey",
     "LOOP AT table REFERENCE INTO DATA(ref) USING KEY by_value.\n"
     "ENDLOOP."},
    {"LoopFromToStep",
     "LOOP AT table INTO DATA(line) FROM 2 TO 10 STEP 2.\n"
     "ENDLOOP."},
    {"LoopBackwards",
     "LOOP AT lines INTO DATA(line) STEP -1.\n"
     "ENDLOOP."},
    {"LoopTransportingNoFields",
     "LOOP AT table TRANSPORTING NO FIELDS WHERE name IS INITIAL.\n"
     "  count = count + 1.\n"
     "ENDLOOP."},
    {"LoopGroupByWithGroupSize",
     "LOOP AT table INTO DATA(line)\n"
     "     GROUP BY ( type = line-type size = GROUP SIZE )\n"
     "     ASCENDING\n"
     "     INTO DATA(group).\n"
     "  LOOP AT GROUP group INTO DATA(member).\n"
     "  ENDLOOP.\n"
     "ENDLOOP."},
    {"LoopGroupWithoutMembers",
     "LOOP AT table INTO DATA(line) GROUP BY line-type WITHOUT MEMBERS\n"
     "     REFERENCE INTO DATA(group_ref).\n"
     "ENDLOOP."},
    {"ControlLevelsAndSum",
     "LOOP AT table INTO DATA(line).\n"
     "  AT NEW type.\n"
     "  ENDAT.\n"
     "  AT END OF type.\n"
     "    SUM.\n"
     "  ENDAT.\n"
     "  AT LAST.\n"
     "  ENDAT.\n"
     "ENDLOOP."},
    {"TryCatchInto",
     "TRY.\n"
     "    result = table[ index ].\n"
     "  CATCH cx_sy_itab_line_not_found INTO DATA(error).\n"
     "    text = error->get_text( ).\n"
     "ENDTRY."},
    {"TryCatchSeveralAndCleanup",
     "TRY.\n"
     "    read( ).\n"
     "  CATCH zcx_not_found zcx_locked INTO DATA(failure).\n"
     "    RAISE EXCEPTION failure.\n"
     "  CLEANUP.\n"
     "    CLEAR data.\n"
     "ENDTRY."},
    {"CatchBeforeUnwindAndResume",
     "TRY.\n"
     "    run( ).\n"
     "  CATCH BEFORE UNWIND zcx_retry INTO DATA(retry).\n"
     "    RESUME.\n"
     "ENDTRY."},
    {"CheckLogicalExpression", "CHECK value IS NOT INITIAL."},
    {"CheckWithModulo", "CHECK index MOD 2 = 0."},
    {"ReturnFromInsideIf",
     "IF table IS INITIAL.\n"
     "  RETURN.\n"
     "ENDIF."},
    {"IfOnMethodOfMe",
     "IF me->is_valid( value ) = abap_true.\n"
     "  CLEAR text.\n"
     "ENDIF."},
    {"AssertOnBuiltInFunction", "ASSERT lines( table ) > 0."},
    {"WaitUpToSeconds", "WAIT UP TO 2 SECONDS."},
};

// VALUE, NEW, CONV, CORRESPONDING, COND, SWITCH, REDUCE, FILTER, REF, EXACT, CAST.
const Row kConstructors[] = {
    {"ValueOfStructure", "line = VALUE #( name = `a` type = 'B' value = 1 )."},
    {"ValueRows", "table = VALUE #( ( name = `a` ) ( name = `b` ) )."},
    {"ValueBase", "table = VALUE #( BASE table ( value = 3 ) )."},
    {"ValueLinesOf", "table = VALUE #( ( LINES OF other ) ( value = 4 ) )."},
    {"ValueForInWhere", "names = VALUE #( FOR line IN table WHERE ( type = 'A' ) ( line-name ) )."},
    {"ValueForIndexInto", "names = VALUE #( FOR line IN table INDEX INTO index ( index ) )."},
    {"ValueForUntil", "numbers = VALUE #( FOR i = 1 UNTIL i > 5 ( i ) )."},
    {"ValueForGroups",
     "types = VALUE #( FOR GROUPS group OF line IN table GROUP BY line-type ( group ) )."},
    {"ValueLetNamedBase", "line = VALUE #( LET base = 10 IN value = base + 1 name = `x` )."},
    {"ValueOptional", "line = VALUE #( table[ name = `a` ] OPTIONAL )."},
    {"ValueDefaultOfValue", "line = VALUE #( table[ 1 ] DEFAULT VALUE #( name = `none` ) )."},
    {"NewWithWordParameters", "object = NEW zcl_reader( value = 1 type = `csv` )."},
    {"NewOfOperandType", "object = NEW #( )."},
    {"NewDataReference", "DATA(number) = NEW i( 5 )."},
    {"ConvToString", "DATA(text) = CONV string( value )."},
    {"CorrespondingPlain", "target = CORRESPONDING #( source )."},
    {"CorrespondingDeepBase", "target = CORRESPONDING #( DEEP BASE ( target ) source )."},
    {"CorrespondingMappingExcept",
     "target = CORRESPONDING #( source MAPPING name = text value = amount EXCEPT type )."},
    {"CorrespondingExceptAll", "target = CORRESPONDING #( source MAPPING key = id EXCEPT * )."},
    {"CondWhenThenElse",
     "text = COND #( WHEN value > 0 THEN `plus` WHEN value < 0 THEN `minus` ELSE `zero` )."},
    {"CondElseThrow",
     "line = COND #( WHEN index <= lines( table ) THEN table[ index ]\n"
     "               ELSE THROW zcx_not_found( value = index ) )."},
    {"SwitchWhenThen",
     "text = SWITCH #( type WHEN 'A' THEN `text` WHEN 'B' THEN `number`\n"
     "                 ELSE THROW zcx_unknown( ) )."},
    {"ReduceSumOverTable",
     "DATA(sum) = REDUCE i( INIT total = 0 FOR line IN table NEXT total = total + line-value )."},
    {"ReduceUntil",
     "text = REDUCE string( INIT result = `` FOR i = 1 UNTIL i > 3 NEXT result = result && i )."},
    {"ReduceThenWhile",
     "count = REDUCE i( INIT n = 0 FOR i = 10 THEN i - 1 WHILE i > 0 NEXT n = n + 1 )."},
    {"FilterWhere", "DATA(active) = FILTER #( table WHERE type = 'A' )."},
    {"FilterExceptUsingKey",
     "DATA(rest) = FILTER #( table EXCEPT USING KEY by_value WHERE value = 0 )."},
    {"FilterInTable", "DATA(chosen) = FILTER #( table IN names WHERE name = table_line )."},
    {"FilterExceptInTable", "DATA(missing) = FILTER #( table EXCEPT IN keys WHERE name = name )."},
    {"RefOfValue", "DATA(ref) = REF #( value )."},
    {"ExactConversion", "number = EXACT #( text )."},
    {"CastOfDescription",
     "DATA(structure) = CAST cl_abap_structdescr( cl_abap_typedescr=>describe_by_data( line ) )."},
};

// AND, OR, NOT, EQUIV, comparison operators, predicates and predicate functions.
const Row kLogical[] = {
    {"AndOrNotInParentheses",
     "IF first = 1 AND ( last = 2 OR NOT count = 3 ).\n"
     "ENDIF."},
    {"NotOfParentheses",
     "IF NOT ( type = 'A' OR type = 'B' ).\n"
     "ENDIF."},
    {"Equiv",
     "IF value IS INITIAL EQUIV text IS INITIAL.\n"
     "ENDIF."},
    {"EqAndNe",
     "IF type EQ 'A' OR type NE value.\n"
     "ENDIF."},
    {"LtGtLeGe",
     "IF index LT 1 OR index GT 9 OR count LE 0 OR count GE 100.\n"
     "ENDIF."},
    {"ContainsOnly",
     "IF text CO '0123456789'.\n"
     "ENDIF."},
    {"ContainsNotOnlyAndAny",
     "IF text CN ' ' AND text CA 'xyz'.\n"
     "ENDIF."},
    {"ContainsNotAnyAndString",
     "IF name NA '.' AND name CS 'abc'.\n"
     "ENDIF."},
    {"PatternComparisons",
     "IF name NS 'tmp' AND name CP 'z*' AND name NP '*_old'.\n"
     "ENDIF."},
    {"IsNotInitialOnData",
     "IF data IS NOT INITIAL.\n"
     "ENDIF."},
    {"IsBoundAndNotBound",
     "IF object IS BOUND AND ref IS NOT BOUND.\n"
     "ENDIF."},
    {"IsAssignedAndNotAssigned",
     "IF <line> IS ASSIGNED AND <value> IS NOT ASSIGNED.\n"
     "ENDIF."},
    {"IsSuppliedOnWordParameters",
     "IF options IS SUPPLIED AND NOT client IS SUPPLIED.\n"
     "ENDIF."},
    {"IsInstanceOf",
     "IF object IS INSTANCE OF zcl_reader OR object IS NOT INSTANCE OF zif_reader.\n"
     "ENDIF."},
    {"BetweenAnd",
     "IF value BETWEEN low AND high.\n"
     "ENDIF."},
    {"NotBetweenOnFunction",
     "IF index NOT BETWEEN 1 AND lines( table ).\n"
     "ENDIF."},
    {"InRange",
     "IF type IN types.\n"
     "ENDIF."},
    {"NotInRangeNamedOptions",
     "IF name NOT IN options.\n"
     "ENDIF."},
    {"LineExists",
     "IF line_exists( table[ name = text ] ).\n"
     "ENDIF."},
    {"NotLineExistsWithKey",
     "IF NOT line_exists( table[ KEY by_value value = 1 ] ).\n"
     "ENDIF."},
    {"XsdboolOfAnd", "DATA(valid) = xsdbool( value > 0 AND text IS NOT INITIAL )."},
    {"XsdboolOfNotOr", "result = xsdbool( NOT line_exists( table[ 1 ] ) OR count = 0 )."},
    {"BoolcOfIn", "flag = boolc( type IN types )."},
    {"MatchesFunction",
     "IF matches( val = text pcre = `^\\d+$` ).\n"
     "ENDIF."},
    {"ContainsWithCaseParameter",
     "IF contains( val = name sub = `_` case = abap_false ).\n"
     "ENDIF."},
    {"ComparisonsOfFunctions",
     "IF strlen( text ) > 10 AND lines( table ) <> 0.\n"
     "ENDIF."},
};

// Rows read by index, by components and by keys, and chainings.
const Row kTableExpressions[] = {
    {"ByIndex", "DATA(first) = table[ 1 ]."},
    {"ByIndexNamedIndex", "line = table[ index ]."},
    {"ByIndexOfFunction", "line = table[ lines( table ) ]."},
    {"ByComponent", "line = table[ name = text ]."},
    {"ByComponentsNamedLikeWords", "line = table[ name = text type = type ]."},
    {"ByKeyComponents", "line = table[ KEY by_name COMPONENTS name = value ]."},
    {"KeyNamedName", "line = table[ KEY name COMPONENTS name = text ]."},
    {"ByKeyWithoutComponents", "line = table[ KEY by_value value = 1 ]."},
    {"ByKeyIndex", "line = table[ KEY by_value INDEX 1 ]."},
    {"ByKeyIndexNamedIndex", "line = table[ KEY sorted_key INDEX index ]."},
    {"ComponentOfRow", "text = table[ 1 ]-name."},
    {"ChainOfTables", "value = tables[ 2 ]-lines[ type = 'A' ]-value."},
    {"SubstructureOfRow", "DATA(text) = table[ index ]-data-text."},
    {"MethodOfRow", "objects[ 1 ]->run( )."},
    {"WriteToComponent", "table[ name = text ]-value = 5."},
    {"InArithmetic", "count = count + table[ 1 ]-value * 2."},
    {"OptionalInValue", "line = VALUE #( table[ name = text ] OPTIONAL )."},
    {"DefaultInValue", "line = VALUE #( table[ 1 ] DEFAULT default )."},
    {"DefaultForComponent", "text = VALUE #( table[ 2 ]-name DEFAULT `none` )."},
    {"AssignToInlineFieldSymbol", "ASSIGN table[ name = text ] TO FIELD-SYMBOL(<line>)."},
    {"RefToRowByKey", "DATA(ref) = REF #( table[ KEY by_name name = text ] OPTIONAL )."},
    {"ByTableLine",
     "IF line_exists( names[ table_line = name ] ).\n"
     "ENDIF."},
};

// READ TABLE, INSERT, APPEND, MODIFY, DELETE, SORT, COLLECT and friends.
const Row kInternalTables[] = {
    {"ReadIndex", "READ TABLE table INTO line INDEX index."},
    {"ReadWithKeyBinarySearch",
     "READ TABLE table ASSIGNING <line> WITH KEY name = text BINARY SEARCH."},
    {"ReadWithTableKey",
     "READ TABLE table REFERENCE INTO DATA(ref) WITH TABLE KEY by_name COMPONENTS name = text."},
    {"ReadTransportingNoFields", "READ TABLE table TRANSPORTING NO FIELDS WITH KEY type = 'A'."},
    {"ReadTransportingWordComponents",
     "READ TABLE table WITH KEY name = text INTO line TRANSPORTING value type."},
    {"ReadFromWorkArea", "READ TABLE table FROM line INTO DATA(found)."},
    {"InsertIntoTable", "INSERT line INTO TABLE table."},
    {"InsertAtIndex", "INSERT VALUE #( name = text ) INTO table INDEX 1."},
    {"InsertLinesOfRange", "INSERT LINES OF source FROM 2 TO 4 INTO TABLE target."},
    {"InsertInitialLineAssigning",
     "INSERT INITIAL LINE INTO TABLE table ASSIGNING FIELD-SYMBOL(<new>)."},
    {"AppendTo", "APPEND line TO table."},
    {"AppendInitialLineReference", "APPEND INITIAL LINE TO table REFERENCE INTO DATA(ref)."},
    {"AppendLinesOf", "APPEND LINES OF source TO target."},
    {"AppendSortedBy", "APPEND line TO table SORTED BY value."},
    {"ModifyIndexTransporting", "MODIFY table FROM line INDEX index TRANSPORTING value."},
    {"ModifyTableFrom", "MODIFY TABLE table FROM line."},
    {"ModifyTransportingWhere", "MODIFY table FROM line TRANSPORTING type WHERE type IS INITIAL."},
    {"DeleteIndex", "DELETE table INDEX index."},
    {"DeleteWhere", "DELETE table WHERE value < 0 OR name IS INITIAL."},
    {"DeleteFromTo", "DELETE table FROM 5 TO 10."},
    {"DeleteTableWithTableKey", "DELETE TABLE table WITH TABLE KEY name = text."},
    {"DeleteTableFrom", "DELETE TABLE table FROM line."},
    {"DeleteAdjacentComparing", "DELETE ADJACENT DUPLICATES FROM table COMPARING name type."},
    {"DeleteAdjacentAllFields",
     "DELETE ADJACENT DUPLICATES FROM table USING KEY by_name COMPARING ALL FIELDS."},
    {"SortByDirections", "SORT table BY name DESCENDING value ASCENDING."},
    {"SortStableByTextAsText", "SORT table STABLE BY text AS TEXT."},
    {"SortWholeLineDescending", "SORT table DESCENDING."},
    {"Collect", "COLLECT line INTO table."},
    {"ClearText", "CLEAR text."},
    {"ClearAndFree",
     "CLEAR: value, table.\n"
     "FREE lines."},
    {"DescribeTableLines", "DESCRIBE TABLE table LINES count."},
};

// FIND, REPLACE, SPLIT, CONCATENATE, CONDENSE, TRANSLATE, SHIFT, DESCRIBE FIELD, string functions.
const Row kStrings[] = {
    {"FindIn", "FIND 'x' IN text."},
    {"FindFirstOccurrenceWithMatch",
     "FIND FIRST OCCURRENCE OF `;` IN text MATCH OFFSET DATA(offset) MATCH LENGTH DATA(length)."},
    {"FindAllRegexResults", "FIND ALL OCCURRENCES OF REGEX `\\d+` IN text RESULTS DATA(results)."},
    {"FindPcreIgnoringCase",
     "FIND ALL OCCURRENCES OF PCRE `a+` IN text IGNORING CASE MATCH COUNT DATA(count)."},
    {"FindInTableMatchLine", "FIND `error` IN TABLE lines RESPECTING CASE MATCH LINE DATA(line)."},
    {"FindInSection", "FIND SUBSTRING `x` IN SECTION OFFSET 2 LENGTH 5 OF text."},
    {"FindInDataInCharacterMode", "FIND 'A' IN data IN CHARACTER MODE."},
    {"FindSubmatches", "FIND REGEX `(\\w+)@(\\w+)` IN text SUBMATCHES user host."},
    {"ReplaceAllOccurrences", "REPLACE ALL OCCURRENCES OF `a` IN text WITH `b`."},
    {"ReplaceRegexReplacementCount",
     "REPLACE FIRST OCCURRENCE OF REGEX `\\s+` IN text WITH ` ` REPLACEMENT COUNT DATA(count)."},
    {"ReplaceSection", "REPLACE SECTION OFFSET 0 LENGTH 3 OF text WITH `abc`."},
    {"ReplaceWithInto", "REPLACE `old` WITH `new` INTO text."},
    {"ReplaceInTable", "REPLACE ALL OCCURRENCES OF `x` IN TABLE lines WITH `y` IGNORING CASE."},
    {"SplitIntoFirstAndSecond", "SPLIT text AT `,` INTO first second."},
    {"SplitIntoTable", "SPLIT text AT space INTO TABLE DATA(fields)."},
    {"ConcatenateSeparatedBy", "CONCATENATE first last INTO text SEPARATED BY space."},
    {"ConcatenateLinesOf", "CONCATENATE LINES OF lines INTO text RESPECTING BLANKS."},
    {"CondenseNoGaps", "CONDENSE text NO-GAPS."},
    {"Condense", "CONDENSE text."},
    {"TranslateToUpperCase", "TRANSLATE text TO UPPER CASE."},
    {"TranslateUsing", "TRANSLATE text USING `_ `."},
    {"ShiftDeletingLeading", "SHIFT text LEFT DELETING LEADING `0`."},
    {"ShiftByPlacesCircular", "SHIFT text BY 2 PLACES RIGHT CIRCULAR."},
    {"ShiftUpTo", "SHIFT text UP TO `/`."},
    {"DescribeFieldNamedIn", "DESCRIBE FIELD in TYPE lv_type."},
    {"DescribeFieldLengthInMode", "DESCRIBE FIELD text LENGTH DATA(length) IN CHARACTER MODE."},
    {"DescribeFieldIntoWordNames",
     "DESCRIBE FIELD value TYPE type COMPONENTS count DECIMALS decimals OUTPUT-LENGTH length."},
    {"DescribeFieldEditMask", "DESCRIBE FIELD date EDIT MASK mask HELP-ID help."},
    {"CondenseFunction", "text = condense( val = text del = ` ` )."},
    {"SubstringFunction", "DATA(part) = substring( val = text off = 1 len = strlen( text ) - 1 )."},
    {"ReplaceFunctionWithParameter", "text = replace( val = text sub = `a` with = `b` occ = 0 )."},
};

// SELECT in its forms, and the statements that write database tables.
const Row kSql[] = {
    {"SelectSingleStar", "SELECT SINGLE * FROM scarr WHERE carrid = @carrid INTO @DATA(carrier)."},
    {"SelectSingleWordColumns",
     "SELECT SINGLE name FROM ztypes WHERE type = @type INTO @DATA(name)."},
    {"IntoBeforeWhere",
     "SELECT SINGLE value FROM zsettings INTO @value WHERE client = @client AND key = @key."},
    {"InnerJoinUpToRows",
     "SELECT a~carrid, b~connid\n"
     "  FROM scarr AS a\n"
     "  INNER JOIN spfli AS b ON a~carrid = b~carrid\n"
     "  WHERE a~currcode = @currency\n"
     "  INTO TABLE @DATA(connections)\n"
     "  UP TO 10 ROWS."},
    {"LeftOuterJoin",
     "SELECT c~name, o~id\n"
     "  FROM zcustomers AS c\n"
     "  LEFT OUTER JOIN zorders AS o ON o~customer = c~id\n"
     "  INTO TABLE @DATA(rows)."},
    {"ForAllEntries",
     "SELECT carrid, connid FROM spfli\n"
     "  FOR ALL ENTRIES IN @carriers\n"
     "  WHERE carrid = @carriers-carrid\n"
     "  INTO TABLE @DATA(flights)."},
    {"FieldsOrderByDescending",
     "SELECT FROM scarr FIELDS carrid, carrname ORDER BY carrname DESCENDING\n"
     "  INTO TABLE @DATA(carriers)."},
    {"OrderByPrimaryKey", "SELECT * FROM zlines ORDER BY PRIMARY KEY INTO TABLE @lines."},
    {"GroupByWithCountNamedCount",
     "SELECT type, COUNT(*) AS count FROM zlines GROUP BY type INTO TABLE @DATA(counts)."},
    {"AggregatesAndHaving",
     "SELECT type, SUM( value ) AS total, MAX( value ) AS highest\n"
     "  FROM zlines\n"
     "  GROUP BY type\n"
     "  HAVING COUNT(*) > 1\n"
     "  INTO TABLE @DATA(totals)."},
    {"CountInto", "SELECT COUNT(*) FROM zlines WHERE type = @type INTO @DATA(count)."},
    {"Distinct", "SELECT DISTINCT type FROM zlines INTO TABLE @DATA(types)."},
    {"LikeInBetween",
     "SELECT * FROM zlines\n"
     "  WHERE name LIKE @pattern\n"
     "    AND type IN @types\n"
     "    AND value BETWEEN @low AND @high\n"
     "  INTO TABLE @DATA(matches)."},
    {"IsNull", "SELECT id FROM znodes WHERE parent IS NULL INTO TABLE @DATA(roots)."},
    {"IntoCorrespondingFields", "SELECT * FROM zlines INTO CORRESPONDING FIELDS OF TABLE @table."},
    {"AppendingTable", "SELECT * FROM zlines WHERE type = 'B' APPENDING TABLE @table."},
    {"SelectLoop",
     "SELECT name FROM zlines WHERE type = @type INTO @DATA(name).\n"
     "  APPEND name TO names.\n"
     "ENDSELECT."},
    {"PackageSizeNamedPackage",
     "SELECT * FROM zlines INTO TABLE @DATA(package) PACKAGE SIZE 100.\n"
     "ENDSELECT."},
    {"UsingClient", "SELECT * FROM zlines USING CLIENT @client INTO TABLE @DATA(rows)."},
    {"ExistsSubquery",
     "SELECT * FROM scarr AS c\n"
     "  WHERE EXISTS ( SELECT * FROM spfli WHERE carrid = c~carrid )\n"
     "  INTO TABLE @DATA(used)."},
    {"HostExpression",
     "SELECT * FROM zlines WHERE value > @( lines( table ) ) INTO TABLE @DATA(big)."},
    {"CaseExpression",
     "SELECT id, CASE type WHEN 'A' THEN 'x' ELSE 'y' END AS kind\n"
     "  FROM zlines\n"
     "  INTO TABLE @DATA(kinds)."},
    {"ExistsAsName", "SELECT SINGLE @abap_true FROM zlines WHERE name = @name INTO @DATA(exists)."},
    {"InsertFromWorkArea", "INSERT zlines FROM @line."},
    {"InsertFromTableAcceptingDuplicates",
     "INSERT zlines FROM TABLE @table ACCEPTING DUPLICATE KEYS."},
    {"InsertIntoValues", "INSERT INTO zlines VALUES @line."},
    {"UpdateSet", "UPDATE zlines SET value = @value, text = @text WHERE name = @name."},
    {"UpdateFrom", "UPDATE zlines FROM @line."},
    {"ModifyFromTable", "MODIFY zlines FROM TABLE @table."},
    {"DeleteFromWhere", "DELETE FROM zlines WHERE type = @type."},
    {"DeleteWorkArea", "DELETE zlines FROM @line."},
    // The database forms take SQL expressions; the internal tables' forms of the same words are
    // ABAP, whose built-in functions are names.
    {"UpdateSetFunction", "UPDATE zlines SET name = UPPER( name ) WHERE id = @id."},
    {"DeleteFromWhereFunction", "DELETE FROM zlines WHERE name = SUBSTRING( text, 1, 2 )."},
    {"InsertFromSubquery", "INSERT zlines FROM ( SELECT id, UPPER( name ) AS name FROM zold )."},
    {"DeleteItabBuiltInFunction",
     "DELETE lines WHERE name = substring( val = text off = 1 len = 2 )."},
    {"ModifyItabBuiltInFunction",
     "MODIFY lines FROM line TRANSPORTING name WHERE text = replace( val = name sub = `a` with = "
     "`b` )."},
    {"InsertItab", "INSERT VALUE #( name = condense( text ) ) INTO TABLE lines."},
    {"Hints", "SELECT * FROM zlines INTO TABLE @DATA(rows) %_HINTS ORACLE 'FIRST_ROWS'."},
    {"DeleteFromHints", "DELETE FROM zlines WHERE type = @type %_HINTS HDB 'x'."},
    {"UnionDistinct",
     "SELECT carrid FROM spfli WHERE carrid = 'LH'\n"
     "UNION DISTINCT SELECT carrid FROM sflight WHERE carrid = 'UA'\n"
     "  INTO TABLE @DATA(carriers)."},
    {"IntersectAndExcept",
     "SELECT carrid FROM spfli INTERSECT SELECT carrid FROM scarr INTO TABLE @DATA(both).\n"
     "SELECT carrid FROM spfli EXCEPT SELECT carrid FROM scarr INTO TABLE @DATA(only)."},
    {"GroupingSets",
     "SELECT FROM sflight FIELDS carrid, connid, SUM( seatsocc ) AS seats\n"
     "  GROUP BY GROUPING SETS ( ( carrid ), ( carrid, connid ), ( ) )\n"
     "  INTO TABLE @DATA(sums)."},
    {"OrderByUpToOffset",
     "SELECT * FROM scarr ORDER BY carrid UP TO 10 ROWS OFFSET 20 INTO TABLE @DATA(page)."},
    {"IntoNewTable", "SELECT * FROM scarr INTO TABLE NEW @DATA(ref)."},
    {"IndicatorsAndExtendedResult",
     "SELECT * FROM scarr INTO TABLE @DATA(rows) INDICATORS NULL STRUCTURE nulls\n"
     "  EXTENDED RESULT @DATA(extended)."},
    {"BypassingBufferConnectionPrivileged",
     "SELECT * FROM scarr BYPASSING BUFFER CONNECTION r3_db WITH PRIVILEGED ACCESS\n"
     "  INTO TABLE @DATA(rows)."},
    {"AllColumnsOfAJoinBeforeFrom",
     "SELECT scarr~* FROM scarr INNER JOIN spfli ON scarr~carrid = spfli~carrid\n"
     "  INTO TABLE @DATA(rows)."},
    {"AllColumnsBeforeOrderBy",
     "SELECT scarr~*, spfli~connid FROM scarr INNER JOIN spfli ON scarr~carrid = spfli~carrid\n"
     "  ORDER BY scarr~carrid INTO TABLE @DATA(rows)."},
    {"CardinalityOfAJoin",
     "SELECT FROM spfli LEFT OUTER MANY TO ONE JOIN scarr ON spfli~carrid = scarr~carrid\n"
     "  FIELDS spfli~carrid INTO TABLE @DATA(rows)."},
    {"CdsEntityWithParameters",
     "SELECT FROM demo_cds_param( p_date = @sy-datum ) FIELDS * INTO TABLE @DATA(rows)."},
    {"CommonTableExpression",
     "WITH +conns AS ( SELECT carrid, connid FROM spfli )\n"
     "  SELECT * FROM +conns INTO TABLE @DATA(rows)."},
    {"CursorOpenFetchClose",
     "OPEN CURSOR WITH HOLD @DATA(cursor) FOR SELECT * FROM scarr WHERE carrid = @carrid.\n"
     "FETCH NEXT CURSOR @cursor INTO TABLE @DATA(rows) PACKAGE SIZE 100.\n"
     "CLOSE CURSOR @cursor."},
    {"ModifyFromSubquery", "MODIFY zlines FROM ( SELECT id, name FROM zold )."},
    {"UpdateSetExpressionsAndInSubquery",
     "UPDATE zlines SET value = value + 1, name = CONCAT( name, 'x' )\n"
     "  WHERE id IN ( SELECT id FROM zold )."},
    {"DeleteLikeEscapeIsNotNull",
     "DELETE FROM zlines WHERE name LIKE '%a!_%' ESCAPE '!' AND value IS NOT NULL."},
    {"GroupByRollupAndCube",
     "SELECT FROM sflight FIELDS carrid, connid, SUM( price ) AS total\n"
     "  GROUP BY ROLLUP( carrid, connid ) INTO TABLE @DATA(rolled).\n"
     "SELECT carrid, GROUPING( carrid ) AS grouped FROM sflight GROUP BY CUBE( carrid, connid )\n"
     "  INTO TABLE @DATA(cubed)."},
    {"IntoNewDataObjects",
     "SELECT SINGLE carrid, carrname FROM scarr INTO ( NEW @DATA(id), NEW @DATA(name) ).\n"
     "FETCH NEXT CURSOR @cursor INTO ( NEW @DATA(next_id), NEW @DATA(next_name) ).\n"
     "FETCH NEXT CURSOR @cursor INTO NEW @DATA(row_ref)."},
    {"ComparisonWithAllSubquery",
     "SELECT * FROM zlines WHERE value > ALL ( SELECT value FROM zold ) INTO TABLE @DATA(top)."},
    {"DatabaseConnectionsAndProcedures",
     "COMMIT CONNECTION default.\n"
     "ROLLBACK CONNECTION (con_name).\n"
     "CALL DATABASE PROCEDURE zproxy EXPORTING x = 1 IMPORTING y = result.\n"
     "CALL DATABASE PROCEDURE (name) CONNECTION (con) PARAMETER-TABLE ptab."},
    {"NotExistsSubquery",
     "SELECT * FROM scarr WHERE NOT EXISTS ( SELECT * FROM spfli WHERE carrid = scarr~carrid )\n"
     "  INTO TABLE @DATA(unused)."},
    {"CteAssociationsWithCardinality",
     "WITH +tree AS ( SELECT FROM zlines FIELDS id, parent )\n"
     "       WITH ASSOCIATIONS ( JOIN MANY TO MANY +tree AS _tree ON +tree~parent = _tree~id ),\n"
     "     +old AS ( SELECT FROM zold FIELDS id )\n"
     "       WITH ASSOCIATIONS ( JOIN EXACT ONE TO ONE zlines AS _line ON _line~id = +old~id ),\n"
     "     +many AS ( SELECT FROM +tree FIELDS id )\n"
     "       WITH ASSOCIATIONS ( JOIN TO MANY +tree AS _to ON _to~id = +many~id )\n"
     "  SELECT FROM +many FIELDS id INTO TABLE @DATA(ids)."},
    {"CteAssociationsInAList",
     "WITH +t AS ( SELECT FROM zlines FIELDS id, parent )\n"
     "       WITH ASSOCIATIONS ( \\_text, JOIN MANY TO ONE zold AS _old ON _old~id = +t~id,\n"
     "                           JOIN TO ONE zlines AS _up ON _up~id = +t~parent )\n"
     "  SELECT FROM +t FIELDS id INTO TABLE @DATA(ids)."},
    {"CteAssociationsOnOneLine",
     "WITH +t AS ( SELECT FROM zlines FIELDS id, parent, text )\n"
     "       WITH ASSOCIATIONS ( JOIN TO ONE zold AS _old ON _old~id = +t~id, JOIN TO MANY zlines\n"
     "         AS _down ON _down~parent = +t~id AND _down~id <> +t~id, \\_text AS _t\n"
     "         REDIRECTED TO +u VIA _old )\n"
     "  SELECT FROM +t FIELDS id, parent INTO TABLE @DATA(ids)."},
    {"CursorForCteAssociationsInAList",
     "OPEN CURSOR @DATA(cursor) FOR\n"
     "  WITH +t AS ( SELECT FROM zlines FIELDS id, parent )\n"
     "       WITH ASSOCIATIONS ( \\_text, JOIN MANY TO ONE zold AS _old ON _old~id = +t~id,\n"
     "                           JOIN TO ONE zlines AS _up ON _up~id = +t~parent )\n"
     "  SELECT FROM +t FIELDS id, parent ORDER BY id, parent."},
    {"NamesAfterACommaInALevelHierarchy",
     "SELECT FROM HIERARCHY( SOURCE @levels AS lt LEVELS ( lt~col1, lt~col2, lt~col3 )\n"
     "                       SIBLINGS ORDER BY lt~col1, lt~col2 )\n"
     "  FIELDS col1, col2 INTO TABLE @DATA(rows)."},
    {"NamesAfterACommaInAListOfACte",
     "WITH +t AS ( SELECT FROM zlines FIELDS id, join, parent WHERE id = @id ),\n"
     "     +u AS ( SELECT FROM +t FIELDS id, group, offset )\n"
     "  SELECT FROM +u FIELDS id ORDER BY id, group INTO TABLE @DATA(ids)."},
};

// SQL expressions: CAST and its types, window expressions, SQL functions and aggregates, NULL,
// path expressions with their attributes, hierarchies and their navigators.
const Row kSqlExpressions[] = {
    {"CastToCharacterTypes",
     "SELECT FROM spfli FIELDS CAST( distance AS CHAR( 10 ) ) AS dist,\n"
     "                         CAST( carrid AS NUMC( 4 ) ) AS num,\n"
     "                         CAST( cityfrom AS SSTRING( 20 ) ) AS city\n"
     "  INTO TABLE @DATA(rows)."},
    {"CastToNumericTypes",
     "SELECT FROM spfli FIELDS CAST( distance AS DEC( 16,4 ) ) AS d, CAST( fltime AS INT8 ) AS t,\n"
     "                         CAST( x AS FLTP ) AS f, CAST( y AS INT1 ) AS i, CAST( z AS D16N ) "
     "AS n\n"
     "  INTO TABLE @DATA(rows)."},
    {"CastToDateAndCurrencyTypes",
     "SELECT FROM sflight FIELDS CAST( fldate AS DATS ) AS d, CAST( a AS TIMS ) AS t,\n"
     "                           CAST( price AS CURR( 15,2 ) ) AS p, CAST( currency AS CUKY ) AS "
     "c,\n"
     "                           CAST( b AS UTCL ) AS u, CAST( c AS LANG ) AS l\n"
     "  INTO TABLE @DATA(rows)."},
    {"CastToDataElementPreservingType",
     "SELECT FROM sflight FIELDS CAST( price AS s_price PRESERVING TYPE ) AS p INTO TABLE "
     "@DATA(rows)."},
    {"AverageAsType",
     "SELECT FROM sflight FIELDS AVG( price AS DEC( 10,2 ) ) AS average INTO @DATA(average)."},
    {"WindowPartitionOrder",
     "SELECT FROM sflight FIELDS carrid,\n"
     "       ROW_NUMBER( ) OVER( PARTITION BY carrid ORDER BY fldate ) AS number\n"
     "  INTO TABLE @DATA(rows)."},
    {"WindowFrame",
     "SELECT FROM sflight FIELDS SUM( price ) OVER( PARTITION BY carrid ORDER BY fldate\n"
     "                             ROWS BETWEEN UNBOUNDED PRECEDING AND CURRENT ROW ) AS running\n"
     "  INTO TABLE @DATA(rows)."},
    {"WindowFrameOfRows",
     "SELECT FROM sflight FIELDS AVG( price ) OVER( ORDER BY fldate\n"
     "                             ROWS BETWEEN 2 PRECEDING AND 2 FOLLOWING ) AS average\n"
     "  INTO TABLE @DATA(rows)."},
    {"WindowFunctions",
     "SELECT FROM sflight FIELDS LEAD( price, 1 ) OVER( ORDER BY fldate ) AS next,\n"
     "                           RANK( ) OVER( ORDER BY price DESCENDING NULLS LAST ) AS rank,\n"
     "                           NTILE( 4 ) OVER( ORDER BY price ) AS quartile\n"
     "  INTO TABLE @DATA(rows)."},
    {"StringAggregateOrdered",
     "SELECT FROM scarr FIELDS STRING_AGG( carrname, ',' ORDER BY carrname ASCENDING ) AS names\n"
     "  INTO @DATA(names)."},
    {"StatisticalAggregates",
     "SELECT FROM sflight FIELDS carrid, MEDIAN( price ) AS m, STDDEV( price ) AS s,\n"
     "                           VAR( price ) AS v, CORR( price, seatsocc ) AS c\n"
     "  GROUP BY carrid INTO TABLE @DATA(rows)."},
    {"CountDistinctHaving",
     "SELECT FROM sflight FIELDS carrid, COUNT( DISTINCT connid ) AS c GROUP BY carrid\n"
     "  HAVING COUNT( * ) > 2 INTO TABLE @DATA(rows)."},
    {"StringFunctions",
     "SELECT FROM scarr FIELDS CONCAT( carrid, carrname ) AS c, LPAD( carrid, 5, '0' ) AS p,\n"
     "                         UPPER( carrname ) AS u, SUBSTRING( carrname, 1, 3 ) AS s\n"
     "  INTO TABLE @DATA(rows)."},
    {"DateAndNumericFunctions",
     "SELECT FROM sflight FIELDS DATS_DAYS_BETWEEN( fldate, @sy-datum ) AS d,\n"
     "                           DIVISION( price, 3, 2 ) AS p, ROUND( price, 1 ) AS r,\n"
     "                           UUID( ) AS id, TSTMP_CURRENT_UTCTIMESTAMP( ) AS ts\n"
     "  INTO TABLE @DATA(rows)."},
    {"CoalesceAndNull",
     "SELECT FROM scarr FIELDS carrid, COALESCE( url, 'none' ) AS u, NULL AS nothing\n"
     "  INTO TABLE @DATA(rows)."},
    {"SearchedCaseWithIsNull",
     "SELECT FROM sflight FIELDS CASE WHEN price > 100 THEN 'high'\n"
     "                                WHEN price IS NULL THEN 'none'\n"
     "                                ELSE 'low' END AS class\n"
     "  INTO TABLE @DATA(rows)."},
    {"PathWithAttributes",
     "SELECT FROM spfli\n"
     "  FIELDS carrid, \\_scarr[ (1) MANY TO ONE WHERE currcode = 'EUR' ]-carrname AS name\n"
     "  INTO TABLE @DATA(rows)."},
    {"PathWithFilterAndJoinType",
     "SELECT FROM spfli FIELDS \\_scarr[ LEFT OUTER WHERE currcode = 'EUR' ]\\_sflight[ (*) "
     "]-fldate AS d\n"
     "  INTO TABLE @DATA(rows)."},
    {"PathWithCardinalityAndInnerJoin",
     "SELECT FROM demo_join1 FIELDS \\_demo_join2[ (1) INNER WHERE d = 'x' ]-e AS e\n"
     "  INTO TABLE @DATA(rows)."},
    {"HierarchyGenerator",
     "SELECT FROM HIERARCHY( SOURCE demo_cds_parent_child\n"
     "                       CHILD TO PARENT ASSOCIATION _parent\n"
     "                       START WHERE id = 'A'\n"
     "                       SIBLINGS ORDER BY id\n"
     "                       DEPTH 2\n"
     "                       MULTIPLE PARENTS ALLOWED\n"
     "                       ORPHANS ROOT\n"
     "                       CYCLES BREAKUP\n"
     "                       GENERATE SPANTREE )\n"
     "  FIELDS id, parent INTO TABLE @DATA(nodes)."},
    {"HierarchyNavigators",
     "SELECT FROM HIERARCHY_DESCENDANTS( SOURCE demo_hierarchy START WHERE id = 'A'\n"
     "                                   DISTANCE FROM 1 TO 3 ) FIELDS id INTO TABLE @DATA(d).\n"
     "SELECT FROM HIERARCHY_ANCESTORS( SOURCE demo_hierarchy START WHERE id = 'A' )\n"
     "  FIELDS id INTO TABLE @DATA(a).\n"
     "SELECT FROM HIERARCHY_SIBLINGS( SOURCE demo_hierarchy START WHERE id = 'A' )\n"
     "  FIELDS id INTO TABLE @DATA(s)."},
    {"HierarchyAggregate",
     "SELECT FROM HIERARCHY_DESCENDANTS_AGGREGATE( SOURCE demo_hierarchy\n"
     "         MEASURES SUM( amount ) AS total WHERE hierarchy_level = 1\n"
     "         WITH SUBTOTAL WITH BALANCE ) FIELDS id INTO TABLE @DATA(sums)."},
    {"CommonTableExpressionWithHierarchy",
     "WITH +tree AS ( SELECT FROM demo_cds_parent_child FIELDS id, parent )\n"
     "  WITH HIERARCHY demo_hierarchy\n"
     "  SELECT * FROM +tree INTO TABLE @DATA(rows)."},
};

// Every function of ABAP SQL (its functions, aggregates and window functions, by their rows)
// is a keyword in every statement that takes SQL expressions, and only there: a function that
// only ABAP SQL knows is a name elsewhere (a macro called concat).
const char* const kSqlStatements[] = {
    "SELECT $( col_a, col_b ) AS res_c FROM ztab INTO TABLE @DATA(lt_r).",
    "SELECT FROM ztab FIELDS $( col_a, col_b ) AS res_c INTO TABLE @DATA(lt_r).",
    ("WITH +cte AS ( SELECT $( col_a, col_b ) AS res_c FROM ztab )\n"
     "  SELECT * FROM +cte INTO TABLE @DATA(lt_r)."),
    "OPEN CURSOR @lv_cursor FOR SELECT $( col_a, col_b ) AS res_c FROM ztab.",
    "UPDATE ztab SET col_a = $( col_a, col_b ) WHERE col_b = @lv_id.",
    "DELETE FROM ztab WHERE col_a = $( col_a, col_b ).",
    "INSERT ztab FROM ( SELECT $( col_a, col_b ) AS res_c FROM zsub ).",
    "MODIFY ztab FROM ( SELECT $( col_a, col_b ) AS res_c FROM zsub ).",
};

// Builds its statements at run time from the vocabulary instead of a fixed table. Each function
// returned for the three SQL roles is tried in each of the eight statement shapes of
// kSqlStatements (select list, FIELDS, common table expression, cursor, UPDATE SET, DELETE WHERE,
// INSERT and MODIFY subqueries). A word added to the vocabulary under one of these roles is
// covered without any change to this file.
TEST(SqlFunctions, AreKeywordsInEveryStatementOfAbapSql) {
  // The vocabulary is reached through Get() and held by reference. names() and roles() below are
  // read from this same object and indexed by the Word values that withRole returns.
  const abap::Vocabulary& v = abap::Vocabulary::Get();
  // The three roles are ORed into one mask and passed in a single query, so the loop walks one
  // combined list rather than three separate ones.
  const auto functions = v.withRole(abap::WordRole::SqlFunction | abap::WordRole::Aggregate |
                                    abap::WordRole::WindowFunction);
  // ASSERT rather than EXPECT. If the query came back empty or short, the loop below would run
  // zero or few times and the test would pass having checked almost nothing. With fewer than 100
  // words the test stops here as a failure instead.
  ASSERT_GE(functions.size(), 100u);
  // Word is taken by value and used only as a key into names() and roles().
  for (const abap::Vocabulary::Word f : functions) {
    // The function's stored spelling is used verbatim as the expected text. Each statement
    // therefore passes only if the upper keyword style writes the function exactly as names()
    // spells it.
    const std::string& name = v.names()[f];
    // Copies each template by value. The replace below mutates the string, and a fresh copy per
    // function keeps the '$' placeholder intact for the next function in the outer loop.
    for (std::string statement : kSqlStatements) {
      // Each of the eight templates holds exactly one '$', so find never returns npos here; that
      // one character is replaced by the whole name. For a name such as CONCAT, the first template
      // becomes "SELECT CONCAT( col_a, col_b ) AS res_c FROM ztab INTO TABLE @DATA(lt_r)." The
      // argument list after the name is the same two columns for every function.
      statement.replace(statement.find('$'), 1, name);
      // A round trip through Restored. The lowered statement must come back with the function
      // raised, the surrounding SQL keywords raised, and col_a, col_b, res_c, ztab, lt_r and lv_id
      // left lower.
      EXPECT_EQ(Restored(statement), statement);
    }
    // Masking with SqlOnly picks out the functions that have to stay names in plain ABAP code.
    // These get a second check with the function in ABAP operand and statement positions; the
    // others are checked only inside the SQL statements above.
    if ((v.roles(f) & abap::WordRole::SqlOnly) != 0) {
      // Outside ABAP SQL: a method, a macro.
      std::string lower = name;
      // Lowers the name by hand. The cast to unsigned char keeps std::tolower defined for bytes
      // above 127, since passing a negative plain char would be undefined behaviour.
      for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      // Two uses in which the lowered function must not be raised: a functional call on the right
      // of an assignment, and a statement that starts with it and passes two arguments as in a
      // macro call. For a name CONCAT with this role, the text is "x = concat( a )." followed by a
      // line "concat a b.".
      const std::string abap = "x = " + lower + "( a ).\n" + lower + " a b.";
      // The text is already lower, so lowering it changes nothing. The conversion must then leave
      // every word lower, because x, the function, a and b all stand in name positions.
      EXPECT_EQ(Restored(abap), abap);
    }
  }
}

// PARAMETERS, SELECT-OPTIONS, SELECTION-SCREEN and the selection screen events.
const Row kSelectionScreens[] = {
    {"ParameterLowerCase", "PARAMETERS p_name TYPE string LOWER CASE."},
    {"CheckboxWithDefault", "PARAMETERS p_test AS CHECKBOX DEFAULT abap_true."},
    {"CheckboxUserCommand", "PARAMETERS p_all AS CHECKBOX USER-COMMAND toggle."},
    {"ListboxVisibleLength",
     "PARAMETERS p_type TYPE c LENGTH 1 AS LISTBOX VISIBLE LENGTH 20 OBLIGATORY."},
    {"RadiobuttonGroup",
     "PARAMETERS: p_file RADIOBUTTON GROUP src DEFAULT 'X',\n"
     "            p_db   RADIOBUTTON GROUP src."},
    {"ObligatoryDefault", "PARAMETERS p_date TYPE d OBLIGATORY DEFAULT sy-datum."},
    {"ModifId", "PARAMETERS p_path TYPE string MODIF ID pth."},
    {"MemoryId", "PARAMETERS p_user TYPE syuname MEMORY ID usr."},
    {"NoDisplay", "PARAMETERS p_mode TYPE c LENGTH 1 NO-DISPLAY."},
    {"MatchcodeObject", "PARAMETERS p_mat TYPE matnr MATCHCODE OBJECT mat1."},
    {"SelectOptionsNoIntervals", "SELECT-OPTIONS s_date FOR sy-datum NO INTERVALS NO-EXTENSION."},
    {"SelectOptionsForValue", "SELECT-OPTIONS s_value FOR value DEFAULT 1 TO 10."},
    {"SelectOptionsObligatory",
     "SELECT-OPTIONS s_name FOR name OBLIGATORY LOWER CASE MODIF ID nam."},
    {"BlockWithFrameTitle",
     "SELECTION-SCREEN BEGIN OF BLOCK b1 WITH FRAME TITLE TEXT-001.\n"
     "SELECTION-SCREEN END OF BLOCK b1."},
    {"BlockTitleNamedTitle",
     "SELECTION-SCREEN BEGIN OF BLOCK options WITH FRAME TITLE title.\n"
     "SELECTION-SCREEN END OF BLOCK options."},
    {"ScreenAsSubscreen",
     "SELECTION-SCREEN BEGIN OF SCREEN 1100 AS SUBSCREEN.\n"
     "SELECTION-SCREEN END OF SCREEN 1100."},
    {"ScreenAsWindow",
     "SELECTION-SCREEN BEGIN OF SCREEN 200 TITLE TEXT-002 AS WINDOW.\n"
     "SELECTION-SCREEN END OF SCREEN 200."},
    {"LineWithCommentAndPosition",
     "SELECTION-SCREEN BEGIN OF LINE.\n"
     "SELECTION-SCREEN COMMENT 1(20) TEXT-003 FOR FIELD p_test.\n"
     "SELECTION-SCREEN POSITION 30.\n"
     "PARAMETERS p_test AS CHECKBOX.\n"
     "SELECTION-SCREEN END OF LINE."},
    {"SkipAndUline",
     "SELECTION-SCREEN SKIP 1.\n"
     "SELECTION-SCREEN ULINE."},
    {"Pushbutton", "SELECTION-SCREEN PUSHBUTTON 2(12) button USER-COMMAND press."},
    {"TabbedBlock",
     "SELECTION-SCREEN BEGIN OF TABBED BLOCK tabs FOR 10 LINES.\n"
     "SELECTION-SCREEN TAB (20) tab1 USER-COMMAND push1 DEFAULT SCREEN 1100.\n"
     "SELECTION-SCREEN END OF BLOCK tabs."},
    {"Events",
     "INITIALIZATION.\n"
     "  p_date = sy-datum.\n"
     "AT SELECTION-SCREEN OUTPUT.\n"
     "START-OF-SELECTION.\n"
     "END-OF-SELECTION."},
    {"AtSelectionScreenOnField", "AT SELECTION-SCREEN ON p_path."},
    {"AtSelectionScreenOnBlock", "AT SELECTION-SCREEN ON BLOCK b1."},
    {"ValueRequest", "AT SELECTION-SCREEN ON VALUE-REQUEST FOR p_path."},
    {"LoopAtScreen",
     "LOOP AT SCREEN INTO DATA(screen_line).\n"
     "  IF screen_line-group1 = 'PTH'.\n"
     "    screen_line-active = 0.\n"
     "    MODIFY SCREEN FROM screen_line.\n"
     "  ENDIF.\n"
     "ENDLOOP."},
};

// Embedded expressions of string templates and their format options.
const Row kTemplates[] = {
    {"AlphaIn", "text = |{ number ALPHA = IN }|."},
    {"AlphaOut", "text = |{ number ALPHA = OUT }|."},
    {"AlphaDynamic", "text = |{ number ALPHA = (mode) }|."},
    {"DateIsoOfDate", "text = |{ date DATE = ISO }|."},
    {"TimeEnvironment", "text = |{ time TIME = ENVIRONMENT }|."},
    {"TimestampWithTimezone", "text = |{ stamp TIMESTAMP = ISO TIMEZONE = zone }|."},
    {"WidthAlignRight", "text = |{ value WIDTH = 10 ALIGN = RIGHT }|."},
    {"WidthNamedWidth", "text = |{ name WIDTH = width ALIGN = CENTER PAD = pad }|."},
    {"CaseUpper", "text = |{ name CASE = UPPER }|."},
    {"SignAndDecimals", "text = |{ amount SIGN = LEFTPLUS DECIMALS = decimals }|."},
    {"NumberUser", "text = |{ amount NUMBER = USER }|."},
    {"CurrencyAndCountry", "text = |{ amount CURRENCY = currency COUNTRY = country }|."},
    {"ZeroNo", "text = |{ value ZERO = NO }|."},
    {"XsdYes", "text = |{ value XSD = YES }|."},
    {"StyleScientific", "text = |{ value STYLE = SCIENTIFIC EXPONENT = 2 }|."},
    {"TextSymbol", "text = |{ TEXT-001 }|."},
    {"TextSymbolAndComponentOfText", "text = |{ TEXT-002 } { text-value }|."},
    {"FunctionAndTableExpression",
     "text = |Lines: { lines( table ) }, first: { table[ 1 ]-name }|."},
    {"CondInside", "text = |{ COND #( WHEN flag = abap_true THEN `yes` ELSE `no` ) }|."},
    {"CallWithWordParameters", "text = |{ me->get( index = 1 type = `a` ) }|."},
    {"ChainedTemplates", "text = |{ first }| && | | && |{ last CASE = LOWER }|."},
    {"EscapedBraces", "text = |\\{ braces \\} { value }|."},
    {"NestedTemplate", "text = |{ |{ name }| WIDTH = 20 }|."},
    {"TemplateAsArgument", "out->write( |{ value DATE = USER }| )."},
    {"ExpressionOverLines",
     "text = |{ name\n"
     "          WIDTH = 30 }|."},
};

// Class and interface definitions, their components, implementations and object statements.
const Row kClasses[] = {
    {"PublicFinalInheriting",
     "CLASS zcl_reader DEFINITION PUBLIC INHERITING FROM zcl_base FINAL CREATE PUBLIC."},
    {"AbstractCreateProtected", "CLASS zcl_base DEFINITION PUBLIC ABSTRACT CREATE PROTECTED."},
    {"TestClass",
     "CLASS ltc_reader DEFINITION FINAL FOR TESTING\n"
     "  RISK LEVEL HARMLESS\n"
     "  DURATION SHORT."},
    {"DeferredAndLocalFriends",
     "CLASS ltc_reader DEFINITION DEFERRED.\n"
     "CLASS zcl_reader DEFINITION LOCAL FRIENDS ltc_reader."},
    {"Sections",
     "PUBLIC SECTION.\n"
     "PROTECTED SECTION.\n"
     "PRIVATE SECTION."},
    {"ImportingWordNames", "METHODS get IMPORTING index TYPE i type TYPE string."},
    {"AllParameterKinds",
     "METHODS set\n"
     "  IMPORTING value     TYPE i DEFAULT 0\n"
     "            structure TYPE ty_line OPTIONAL\n"
     "  EXPORTING table     TYPE ty_lines\n"
     "  CHANGING  data      TYPE any\n"
     "  RAISING   zcx_error."},
    {"EscapedNamesAndReturning",
     "METHODS read\n"
     "  IMPORTING !client  TYPE mandt\n"
     "            !options TYPE ty_options OPTIONAL\n"
     "  RETURNING VALUE(result) TYPE string."},
    {"ValueAndReferenceParameters",
     "METHODS write IMPORTING VALUE(text) TYPE string REFERENCE(lines) TYPE ty_lines."},
    {"AbstractMethod",
     "METHODS check ABSTRACT IMPORTING line TYPE ty_line RETURNING VALUE(valid) TYPE abap_bool."},
    {"ClassicExceptions", "METHODS open IMPORTING name TYPE string EXCEPTIONS not_found locked."},
    {"Redefinition", "METHODS run REDEFINITION."},
    {"ForEventOf", "METHODS on_changed FOR EVENT changed OF zcl_model IMPORTING sender value."},
    {"TestMethod", "METHODS reads_a_line FOR TESTING RAISING cx_static_check."},
    {"InterfacesAndAliases",
     "INTERFACES zif_reader.\n"
     "ALIASES read FOR zif_reader~read."},
    {"InterfacesDataValues", "INTERFACES zif_counter DATA VALUES count = 0."},
    {"EventWithParameter", "EVENTS changed EXPORTING VALUE(value) TYPE i OPTIONAL."},
    {"ClassMethodsNamedCreate",
     "CLASS-METHODS create RETURNING VALUE(result) TYPE REF TO zcl_reader."},
    {"ReadOnlyAndClassData",
     "DATA value TYPE i READ-ONLY.\n"
     "CLASS-DATA instance TYPE REF TO zcl_reader."},
    {"InterfaceDefinition",
     "INTERFACE zif_reader PUBLIC.\n"
     "  METHODS read RETURNING VALUE(result) TYPE string.\n"
     "ENDINTERFACE."},
    {"Implementation",
     "CLASS zcl_reader IMPLEMENTATION.\n"
     "  METHOD get.\n"
     "    result = type && index.\n"
     "  ENDMETHOD.\n"
     "ENDCLASS."},
    {"InterfaceMethodImplementation",
     "METHOD zif_reader~read.\n"
     "  result = me->text.\n"
     "ENDMETHOD."},
    {"ConstructorCallsSuper",
     "METHOD constructor.\n"
     "  super->constructor( ).\n"
     "  me->value = value.\n"
     "ENDMETHOD."},
    {"CreateObjectNamedObject", "CREATE OBJECT object TYPE zcl_reader EXPORTING value = 1."},
    {"CreateDataResult", "CREATE DATA result TYPE i."},
    {"CreateDataTypeHandle", "CREATE DATA data TYPE HANDLE type."},
    {"CreateDataLikeLineOf", "CREATE DATA ref LIKE LINE OF table."},
    {"CallMethodReceiving",
     "CALL METHOD object->get\n"
     "  EXPORTING\n"
     "    index  = 1\n"
     "    type   = `a`\n"
     "  RECEIVING\n"
     "    result = text."},
    {"CallMethodExceptions",
     "CALL METHOD zcl_reader=>create\n"
     "  EXPORTING\n"
     "    data      = data\n"
     "  IMPORTING\n"
     "    structure = structure\n"
     "  EXCEPTIONS\n"
     "    not_found = 1\n"
     "    OTHERS    = 2."},
    {"FunctionalCallWithKinds",
     "object->set( EXPORTING value = 1 IMPORTING table = DATA(table) CHANGING data = data )."},
    {"RaiseExceptionTypeExporting",
     "RAISE EXCEPTION TYPE zcx_error\n"
     "  EXPORTING\n"
     "    textid = zcx_error=>not_found\n"
     "    value  = value."},
    {"RaiseExceptionNew", "RAISE EXCEPTION NEW zcx_error( previous = error )."},
    {"RaiseEvent", "RAISE EVENT changed EXPORTING value = value."},
    {"SetHandler",
     "SET HANDLER on_changed FOR model.\n"
     "SET HANDLER me->on_created FOR ALL INSTANCES."},
};

// Macros: their definitions, placeholders and calls.
const Row kMacros[] = {
    {"AppendPlaceholders",
     "DEFINE add_line.\n"
     "  APPEND &1 TO &2.\n"
     "END-OF-DEFINITION."},
    {"ConditionInBody",
     "DEFINE check_initial.\n"
     "  IF &1 IS INITIAL.\n"
     "    RETURN.\n"
     "  ENDIF.\n"
     "END-OF-DEFINITION."},
    {"ComponentOfPlaceholder",
     "DEFINE set_component.\n"
     "  &1-&2 = &3.\n"
     "END-OF-DEFINITION."},
    {"WordNamesInBody",
     "DEFINE fill_text.\n"
     "  CLEAR text.\n"
     "  CONCATENATE &1 &2 INTO text SEPARATED BY space.\n"
     "END-OF-DEFINITION."},
    {"ReadTableInBody",
     "DEFINE read_row.\n"
     "  READ TABLE &1 INTO &2 INDEX &3.\n"
     "END-OF-DEFINITION."},
    {"LoopWithInlineDeclaration",
     "DEFINE sum_values.\n"
     "  LOOP AT &1 INTO DATA(line).\n"
     "    &2 = &2 + line-value.\n"
     "  ENDLOOP.\n"
     "END-OF-DEFINITION."},
    {"DeclarationInBody",
     "DEFINE declare.\n"
     "  DATA &1 TYPE &2.\n"
     "END-OF-DEFINITION."},
    {"OnOneLine", "DEFINE reset. CLEAR: &1, &2. END-OF-DEFINITION."},
    {"WithComment",
     "DEFINE increment. \" Counts one up\n"
     "  &1 = &1 + 1.\n"
     "END-OF-DEFINITION."},
    {"DefinedThenCalled",
     "DEFINE assert_equal.\n"
     "  cl_abap_unit_assert=>assert_equals( act = &1 exp = &2 ).\n"
     "END-OF-DEFINITION.\n"
     "assert_equal lv_result `abc`."},
};

// RAP: behavior handlers' methods, the types derived from a behavior definition, and ABAP EML.
const Row kRap[] = {
    {"InstanceAuthorizationHandler",
     "METHODS get_authorizations FOR INSTANCE AUTHORIZATION\n"
     "  IMPORTING keys REQUEST requested FOR travel RESULT result."},
    {"ActionHandler",
     "METHODS accept FOR MODIFY IMPORTING keys FOR ACTION travel~accept RESULT result."},
    {"ValidationAndDetermination",
     "METHODS check FOR VALIDATE ON SAVE IMPORTING keys FOR travel~check.\n"
     "METHODS set_id FOR DETERMINE ON MODIFY IMPORTING keys FOR travel~set_id."},
    {"ReadAndLockHandlers",
     "METHODS read FOR READ IMPORTING keys FOR READ travel RESULT result.\n"
     "METHODS lock FOR LOCK IMPORTING keys FOR LOCK travel."},
    {"DerivedTypes",
     "DATA create TYPE TABLE FOR CREATE zi_travel.\n"
     "DATA failed TYPE RESPONSE FOR FAILED EARLY zi_travel.\n"
     "TYPES keys TYPE TABLE FOR ACTION IMPORT zi_travel~accept."},
    {"ModifyEntitiesUpdateFields",
     "MODIFY ENTITIES OF zi_travel IN LOCAL MODE\n"
     "  ENTITY travel UPDATE FIELDS ( status ) WITH VALUE #( FOR key IN keys ( status = 'A' ) )\n"
     "  FAILED failed REPORTED reported."},
    {"ModifyEntitiesCreateByAssociation",
     "MODIFY ENTITIES OF zi_travel ENTITY travel CREATE BY \\_booking AUTO FILL CID\n"
     "  FIELDS ( date ) WITH bookings MAPPED DATA(mapped)."},
    {"ReadEntitiesAllFields",
     "READ ENTITIES OF zi_travel IN LOCAL MODE ENTITY travel\n"
     "  ALL FIELDS WITH CORRESPONDING #( keys ) RESULT DATA(travels) FAILED DATA(failed)."},
    {"CommitEntitiesResponse",
     "COMMIT ENTITIES RESPONSE OF zi_travel FAILED DATA(failed) REPORTED DATA(reported)."},
    {"ReadEntitiesByAssociationResponsesOnTheirOwnLines",
     "READ ENTITIES OF /dmo/i_travel_m\n"
     "  ENTITY travel BY \\_booking\n"
     "    ALL FIELDS WITH CORRESPONDING #( keys )\n"
     "  RESULT DATA(bookings)\n"
     "  LINK DATA(links)\n"
     "  FAILED DATA(failed)\n"
     "  REPORTED DATA(reported)."},
    {"ReadEntitiesFieldsWith",
     "READ ENTITIES OF /dmo/i_travel_m IN LOCAL MODE\n"
     "  ENTITY travel\n"
     "    FIELDS ( travel_id status ) WITH CORRESPONDING #( keys )\n"
     "  RESULT DATA(travels)\n"
     "  FAILED DATA(failed)."},
    {"ReadEntityShortForm",
     "READ ENTITY /dmo/i_travel_m ALL FIELDS WITH VALUE #( ( travel_id = id ) ) RESULT "
     "DATA(rows)."},
    {"ModifyEntitiesCreateAndCreateBy",
     "MODIFY ENTITIES OF /dmo/i_travel_m\n"
     "  ENTITY travel\n"
     "    CREATE FIELDS ( agency_id customer_id ) WITH create_tab\n"
     "    CREATE BY \\_booking FIELDS ( booking_id ) WITH cba_tab\n"
     "  MAPPED DATA(mapped)\n"
     "  FAILED DATA(failed)\n"
     "  REPORTED DATA(reported)."},
    {"ModifyEntitiesUpdateDeleteExecute",
     "MODIFY ENTITIES OF /dmo/i_travel_m IN LOCAL MODE\n"
     "  ENTITY travel\n"
     "    UPDATE SET FIELDS WITH update_tab\n"
     "    DELETE FROM delete_tab\n"
     "    EXECUTE accept_travel FROM keys\n"
     "  RESULT DATA(result)\n"
     "  FAILED failed\n"
     "  REPORTED reported."},
    {"ModifyEntityNamesAfterWithAndMapped",
     "MODIFY ENTITY /dmo/i_travel_m CREATE AUTO FILL CID WITH tab MAPPED m."},
    {"ModifyAugmentingRelating",
     "MODIFY AUGMENTING ENTITIES OF /dmo/i_travel_m\n"
     "  ENTITY travel\n"
     "    UPDATE FROM update_tab\n"
     "    RELATING TO entities BY relates."},
    {"CommitEntitiesBlockWithConvertKey",
     "COMMIT ENTITIES BEGIN RESPONSE OF /dmo/i_travel_m FAILED DATA(failed) REPORTED "
     "DATA(reported).\n"
     "CONVERT KEY OF /dmo/i_travel_m FROM temporary_key TO final_key.\n"
     "COMMIT ENTITIES END."},
    {"RollbackEntities", "ROLLBACK ENTITIES."},
    {"GetPermissionsOnlyGlobalAuthorization",
     "GET PERMISSIONS ONLY GLOBAL AUTHORIZATION ENTITY /dmo/i_travel_m\n"
     "  REQUEST request RESULT result FAILED failed REPORTED reported."},
    {"GetPermissionsOnlyInstance",
     "GET PERMISSIONS ONLY INSTANCE ENTITY /dmo/i_travel_m FROM keys\n"
     "  REQUEST request RESULT result FAILED failed REPORTED reported."},
    {"ReadByAssociationIntoResultAndLinkNamedSo",
     "READ ENTITIES OF /dmo/i_travel_m ENTITY travel BY \\_booking FROM keys\n"
     "  RESULT result LINK association_links."},
    {"SetLocks",
     "SET LOCKS OF /dmo/i_travel_m ENTITY travel FROM keys FAILED failed REPORTED reported."},
    {"RaiseEntityEvent", "RAISE ENTITY EVENT /dmo/i_travel_m~travel_created FROM events."},
    {"CorrespondingWithEntityMappings",
     "DATA(entity_data) = CORRESPONDING zs_travel( travel MAPPING FROM ENTITY USING CONTROL ).\n"
     "DATA(entity) = CORRESPONDING zi_travel( row MAPPING TO ENTITY ).\n"
     "DATA(changed) = CORRESPONDING zi_travel( row CHANGING CONTROL )."},
    {"SetFlagsAndNames",
     "SET FLAGS travel FROM NAMES fields MAPPING TYPE zs_travel.\n"
     "SET FLAGS control_row FROM NAMES names.\n"
     "SET NAMES fields FROM FLAGS travel."},
    {"DerivedTypesOfPermissionsAndResponses",
     "DATA request TYPE STRUCTURE FOR PERMISSIONS REQUEST /dmo/i_travel_m.\n"
     "DATA failed_late TYPE RESPONSE FOR FAILED LATE /dmo/i_travel_m.\n"
     "DATA update_tab TYPE TABLE FOR UPDATE /dmo/i_travel_m.\n"
     "DATA read_result TYPE TABLE FOR READ RESULT /dmo/i_travel_m\\_booking.\n"
     "DATA action_result TYPE TABLE FOR ACTION RESULT /dmo/i_travel_m~accept."},
    {"ComponentsOfDerivedTypesAreNames",
     "result-%create = VALUE #( ).\n"
     "DATA(cid) = result-%create.\n"
     "DATA(key_id) = travel-%key-travelid.\n"
     "travel-%cid = 'C1'."},
    {"HandlerMethodKinds",
     "CLASS lhc_travel DEFINITION INHERITING FROM cl_abap_behavior_handler.\n"
     "  PRIVATE SECTION.\n"
     "    METHODS get_global_authorizations FOR GLOBAL AUTHORIZATION\n"
     "      IMPORTING REQUEST requested_authorizations FOR travel RESULT result.\n"
     "    METHODS get_instance_features FOR INSTANCE FEATURES\n"
     "      IMPORTING keys REQUEST requested_features FOR travel RESULT result.\n"
     "    METHODS get_features FOR FEATURES\n"
     "      IMPORTING keys REQUEST requested_features FOR travel RESULT result.\n"
     "    METHODS get_auth FOR AUTHORIZATION\n"
     "      IMPORTING keys REQUEST requested FOR travel RESULT result.\n"
     "    METHODS set_status FOR DETERMINE ON SAVE IMPORTING keys FOR travel~set_status.\n"
     "    METHODS create FOR MODIFY IMPORTING entities FOR CREATE travel.\n"
     "    METHODS earlynumbering_create FOR NUMBERING IMPORTING entities FOR CREATE travel.\n"
     "    METHODS precheck_update FOR PRECHECK IMPORTING entities FOR UPDATE travel.\n"
     "    METHODS on_created FOR ENTITY EVENT created FOR travel~created.\n"
     "    METHODS on_accepted FOR ENTITY EVENT\n"
     "      IMPORTING payload FOR travel~accepted.\n"
     "    METHODS on_rejected FOR ENTITY EVENT IMPORTING REFERENCE(payload) FOR travel~rejected.\n"
     "ENDCLASS."},
};

// Words that ABAP SQL and EML give a meaning stay names wherever an operand stands.
const Row kSqlAndEmlNames[] = {
    {"SqlWordsAsAbapNames",
     "DATA(total) = row + start.\n"
     "partition = char && dats.\n"
     "parent->child( depth )."},
    {"SqlWordsAsColumnsAndAliases",
     "SELECT total, row, parent FROM ztree WHERE depth = @depth INTO TABLE @DATA(rows)."},
    {"EmlWordsAsNames",
     "DATA(link) = failed-travel.\n"
     "mapped = VALUE #( travel = reported-travel )."},
};

// Fixture for the kDeclarations rows. Like every Row suite below, it is empty and exists only to
// bind TestWithParam<Row> to one suite name.
class Declarations : public testing::TestWithParam<Row> {};
// These rows put keyword spellings in name positions. The chain "DATA: client TYPE mandt, options
// TYPE ty_options." must keep client and options lower, while in "DATA options TYPE RANGE OF i."
// only TYPE, RANGE and OF are raised.
TEST_P(Declarations, KeepsKeywordsUpperAndNamesLower) {
  // The same round-trip check as in every Row suite: the row is lowered, restored with the upper
  // keyword style and compared whole. A single misjudged word fails the row, and the report names
  // the row.
  EXPECT_EQ(Restored(GetParam().code), GetParam().code);
}
// The prefix Abap together with RowName gives reported names such as
// Abap/Declarations.KeepsKeywordsUpperAndNamesLower/ValueNamedValue.
INSTANTIATE_TEST_SUITE_P(Abap, Declarations, testing::ValuesIn(kDeclarations), RowName);

// Covers words that open statements and close blocks. The CASE rows show the same word both ways:
// in "CASE TYPE OF object." TYPE is raised, and in "CASE type." type is a name.
class ControlStatements : public testing::TestWithParam<Row> {};
// EXIT, CONTINUE, RETURN, SUM and RESUME stand alone before the period in these rows. "LOOP AT
// lines INTO DATA(line) STEP -1." checks that STEP is raised before a negative number and that
// lines stays lower after AT.
TEST_P(ControlStatements, KeepsKeywordsUpperAndNamesLower) {
  // "LOOP AT table INTO DATA(line) GROUP BY ( type = line-type size = GROUP SIZE ) ASCENDING INTO
  // DATA(group)." needs type and size lower as group key components, while GROUP SIZE, ASCENDING
  // and the second INTO are raised.
  EXPECT_EQ(Restored(GetParam().code), GetParam().code);
}
// Each kControl row becomes one test case. Rows that span IF, DO, WHILE, LOOP and TRY blocks join
// their lines with '\n', and LineEnds::Keep leaves those in place for the comparison.
INSTANTIATE_TEST_SUITE_P(Abap, ControlStatements, testing::ValuesIn(kControl), RowName);

// Constructor operators such as VALUE, NEW, COND and REDUCE are followed by a type or # and an
// opening parenthesis, and the words inside take their role from the operator. In "VALUE #( LET
// base = 10 IN value = base + 1 name = `x` )" LET and IN are raised, while base, value and name
// stay lower.
class ConstructorExpressions : public testing::TestWithParam<Row> {};
// The REDUCE rows exercise INIT, FOR, UNTIL, THEN, WHILE and NEXT inside one parenthesis. The
// FILTER rows put EXCEPT, IN, USING KEY and WHERE after the table operand.
TEST_P(ConstructorExpressions, KeepsKeywordsUpperAndNamesLower) {
  // "CORRESPONDING #( source MAPPING key = id EXCEPT * )" checks that key is kept lower as a
  // mapped component and that the asterisk after EXCEPT passes through.
  EXPECT_EQ(Restored(GetParam().code), GetParam().code);
}
// kConstructors supplies the parameters. A failing row is reported under its own name, for example
// Abap/ConstructorExpressions.KeepsKeywordsUpperAndNamesLower/ValueOptional.
INSTANTIATE_TEST_SUITE_P(Abap, ConstructorExpressions, testing::ValuesIn(kConstructors), RowName);

// Comparison operators written as letters (EQ, NE, LT, CO, CN, CA, NA, CS, NS, CP, NP) must be
// raised between operands. Built-in functions such as line_exists, xsdbool, boolc, matches and
// contains stay lower, together with their formal parameters val, sub, pcre and case.
class LogicalExpressions : public testing::TestWithParam<Row> {};
// In "IF options IS SUPPLIED AND NOT client IS SUPPLIED." both operands are spelled like keywords,
// and only IS, SUPPLIED, AND and NOT may be raised.
TEST_P(LogicalExpressions, KeepsKeywordsUpperAndNamesLower) {
  // The MatchesFunction row holds a pattern in backquotes with a backslash. Its letters must come
  // back exactly as written, next to the raised IF.
  EXPECT_EQ(Restored(GetParam().code), GetParam().code);
}
// One test per kLogical row. Most rows pair the IF with an ENDIF on the next line, so each
// condition ends a complete statement.
INSTANTIATE_TEST_SUITE_P(Abap, LogicalExpressions, testing::ValuesIn(kLogical), RowName);

// Table expressions are brackets after an operand, and KEY, COMPONENTS and INDEX inside them are
// keywords. A key may still be named like one, as in "table[ KEY name COMPONENTS name = text ]",
// where both occurrences of name stay lower.
class TableExpressions : public testing::TestWithParam<Row> {};
// Chains such as "tables[ 2 ]-lines[ type = 'A' ]-value" require words after '-' and '->' that
// follow a closing bracket to stay lower. table_line stays lower in every row where it appears.
TEST_P(TableExpressions, KeepsKeywordsUpperAndNamesLower) {
  // "text = VALUE #( table[ 2 ]-name DEFAULT `none` )" needs DEFAULT raised after a row component,
  // and "objects[ 1 ]->run( )." keeps the method after '->' lower.
  EXPECT_EQ(Restored(GetParam().code), GetParam().code);
}
// Each kTableExpressions row becomes one case, named from its Row name.
INSTANTIATE_TEST_SUITE_P(Abap, TableExpressions, testing::ValuesIn(kTableExpressions), RowName);

// READ TABLE, MODIFY, DELETE and SORT take a table operand that many rows call table or lines.
// "MODIFY table FROM line TRANSPORTING type WHERE type IS INITIAL." needs type lower twice, while
// TRANSPORTING, WHERE, IS and INITIAL are raised.
class InternalTableStatements : public testing::TestWithParam<Row> {};
// The SORT rows put directions after components ("BY name DESCENDING value ASCENDING") and on the
// whole line ("SORT table DESCENDING."). DELETE ADJACENT DUPLICATES adds COMPARING ALL FIELDS
// after USING KEY.
TEST_P(InternalTableStatements, KeepsKeywordsUpperAndNamesLower) {
  // "DESCRIBE TABLE table LINES count." puts LINES before the name count. The ClearAndFree row
  // holds a CLEAR chain and a FREE statement on two lines of one row.
  EXPECT_EQ(Restored(GetParam().code), GetParam().code);
}
// kInternalTables supplies the parameters; the call is wrapped over two lines only because of its
// length.
INSTANTIATE_TEST_SUITE_P(Abap, InternalTableStatements, testing::ValuesIn(kInternalTables),
                         RowName);

// The FIND, REPLACE and SHIFT rows chain many additions (OCCURRENCE, REGEX, PCRE, MATCH OFFSET,
// RESULTS, IGNORING CASE) before and after the text operand. Literals in quotes and backquotes,
// including regular expressions with backslashes, must pass through unchanged.
class StringStatements : public testing::TestWithParam<Row> {};
// "DESCRIBE FIELD in TYPE lv_type." uses in as the described field. The same word is therefore a
// name here and a keyword in the "IN CHARACTER MODE" of the next DESCRIBE row.
TEST_P(StringStatements, KeepsKeywordsUpperAndNamesLower) {
  // "SPLIT text AT space INTO TABLE DATA(fields)." keeps space lower as an operand, while
  // "CONDENSE text NO-GAPS." raises the hyphenated addition as one word.
  EXPECT_EQ(Restored(GetParam().code), GetParam().code);
}
// The built-in string functions condense, substring and replace at the end of kStrings must stay
// lower with their formal parameters, while the CONDENSE and REPLACE statements earlier in the
// table are raised.
INSTANTIATE_TEST_SUITE_P(Abap, StringStatements, testing::ValuesIn(kStrings), RowName);

// kSql rows hold ABAP SQL with host variables after '@', aliases before '~' and result names
// spelled like keywords. Examples are "COUNT(*) AS count" and "INTO TABLE @DATA(package) PACKAGE
// SIZE 100", where count and package stay lower.
class AbapSql : public testing::TestWithParam<Row> {};
// Database DELETE, UPDATE and INSERT rows, whose SQL functions UPPER and SUBSTRING are raised, are
// set against the same statements on internal tables. There substring, replace and condense stay
// lower as ABAP built-ins.
TEST_P(AbapSql, KeepsKeywordsUpperAndNamesLower) {
  // "SELECT SINGLE @abap_true FROM zlines WHERE name = @name INTO @DATA(exists)." keeps exists
  // lower inside the host declaration, while the subquery rows raise EXISTS.
  EXPECT_EQ(Restored(GetParam().code), GetParam().code);
}
// The CTE rows with WITH ASSOCIATIONS and the two NamesAfterAComma rows check words that follow a
// comma in a field list or ORDER BY. Such words (join, group, offset, col1) must be read as column
// names.
INSTANTIATE_TEST_SUITE_P(Abap, AbapSql, testing::ValuesIn(kSql), RowName);

// SQL expressions bring type names after AS inside CAST (CHAR, NUMC, DEC, DATS, CUKY and others),
// window clauses after OVER, and hierarchy additions. All of these must be raised, while aliases
// after AS such as next, rank, quartile or average stay lower.
class SqlExpressions : public testing::TestWithParam<Row> {};
// Path expressions start with a backslash and an association name such as \_scarr. Bracketed
// attributes such as MANY TO ONE, LEFT OUTER and INNER are raised, while the association name
// stays lower.
TEST_P(SqlExpressions, KeepsKeywordsUpperAndNamesLower) {
  // The WindowFrame row raises ROWS and ROW in "ROWS BETWEEN UNBOUNDED PRECEDING AND CURRENT ROW".
  // In the SqlAndEmlNames rows, row must stay a name outside this SQL position.
  EXPECT_EQ(Restored(GetParam().code), GetParam().code);
}
// kSqlExpressions supplies the parameters, one case per row.
INSTANTIATE_TEST_SUITE_P(Abap, SqlExpressions, testing::ValuesIn(kSqlExpressions), RowName);

// Fixture for the reverse case. kSqlAndEmlNames uses words that SQL or EML give a meaning (row,
// start, partition, char, dats, parent, depth, failed, reported, mapped, link) as ordinary
// operands.
class SqlAndEmlNames : public testing::TestWithParam<Row> {};
// The same round trip, which passes only if none of these words is raised. This holds in plain
// ABAP assignments and calls as well as in a SELECT list and its WHERE operand.
TEST_P(SqlAndEmlNames, StayNames) { EXPECT_EQ(Restored(GetParam().code), GetParam().code); }
// Rows come from kSqlAndEmlNames and are named with RowName like the other suites.
INSTANTIATE_TEST_SUITE_P(Abap, SqlAndEmlNames, testing::ValuesIn(kSqlAndEmlNames), RowName);

// Selection screen rows mix event statements that stand alone (INITIALIZATION, START-OF-SELECTION,
// END-OF-SELECTION) with hyphenated additions such as USER-COMMAND, NO-DISPLAY and NO-EXTENSION,
// which are raised as whole words.
class SelectionScreens : public testing::TestWithParam<Row> {};
// Text symbols appear as TEXT-001 in upper case here, and "WITH FRAME TITLE title" keeps the block
// title lower as a name.
TEST_P(SelectionScreens, KeepsKeywordsUpperAndNamesLower) {
  // "PARAMETERS: p_file RADIOBUTTON GROUP src DEFAULT 'X', p_db RADIOBUTTON GROUP src." checks
  // that after the comma the chain continues with a parameter name that stays lower.
  EXPECT_EQ(Restored(GetParam().code), GetParam().code);
}
// "LOOP AT SCREEN" and "MODIFY SCREEN FROM screen_line" raise SCREEN, while screen_line and its
// components group1 and active stay lower.
INSTANTIATE_TEST_SUITE_P(Abap, SelectionScreens, testing::ValuesIn(kSelectionScreens), RowName);

// In string templates the literal text around embedded expressions ("Lines: ", ", first: "),
// escaped braces and nested templates must come back exactly as written. The words inside the
// braces follow the keyword style.
class StringTemplates : public testing::TestWithParam<Row> {};
// Format options are raised on both sides of '=' when the value is a fixed option (ALPHA = IN,
// CASE = UPPER). When the value is a variable, as in "WIDTH = width ALIGN = CENTER PAD = pad", the
// value stays lower.
TEST_P(StringTemplates, KeepsKeywordsUpperAndNamesLower) {
  // "text = |{ TEXT-002 } { text-value }|." puts a text symbol next to a structure component that
  // is spelled the same way up to the hyphen. Only the first is upper.
  EXPECT_EQ(Restored(GetParam().code), GetParam().code);
}
// The ExpressionOverLines row breaks one embedded expression over two lines, so WIDTH on the
// second line is still read inside the braces.
INSTANTIATE_TEST_SUITE_P(Abap, StringTemplates, testing::ValuesIn(kTemplates), RowName);

// Method definitions put parameter names right after IMPORTING, EXPORTING, CHANGING and RETURNING.
// Rows like "METHODS get IMPORTING index TYPE i type TYPE string." need index and type lower even
// though TYPE follows each of them.
class ClassesAndInterfaces : public testing::TestWithParam<Row> {};
// Names escaped with '!' and the VALUE( ) and REFERENCE( ) wrappers surround a lower parameter
// name. me, super and constructor stay lower in the implementation rows.
TEST_P(ClassesAndInterfaces, KeepsKeywordsUpperAndNamesLower) {
  // "CALL METHOD zcl_reader=>create ... EXPORTING data = data IMPORTING structure = structure
  // EXCEPTIONS not_found = 1 OTHERS = 2." keeps both sides of each parameter assignment lower,
  // while OTHERS is raised.
  EXPECT_EQ(Restored(GetParam().code), GetParam().code);
}
// kClasses supplies the parameters, one case per row.
INSTANTIATE_TEST_SUITE_P(Abap, ClassesAndInterfaces, testing::ValuesIn(kClasses), RowName);

// Macro rows put the placeholders &1, &2 and &3 where operands stand. The last row calls a macro
// it defined, "assert_equal lv_result `abc`.", whose name at the start of a statement must stay
// lower.
class Macros : public testing::TestWithParam<Row> {};
// "DEFINE reset. CLEAR: &1, &2. END-OF-DEFINITION." puts three statements on one line. The
// WithComment row ends the DEFINE line with a '"' comment.
TEST_P(Macros, KeepsKeywordsUpperAndNamesLower) {
  // "&1-&2 = &3." puts a placeholder as a component after another placeholder, so the text around
  // the hyphen consists only of '&' and digits.
  EXPECT_EQ(Restored(GetParam().code), GetParam().code);
}
// kMacros supplies the parameters.
INSTANTIATE_TEST_SUITE_P(Abap, Macros, testing::ValuesIn(kMacros), RowName);

// RAP rows cover behavior handler signatures (FOR INSTANCE AUTHORIZATION, FOR DETERMINE ON SAVE)
// and EML statements. Entity names with slashes such as /dmo/i_travel_m, association names after a
// backslash and names after '~' stay lower.
class Rap : public testing::TestWithParam<Row> {};
// Response operands (failed, reported, mapped, result) follow the keywords FAILED, REPORTED,
// MAPPED and RESULT, which shows the same word as keyword and name side by side. Components that
// start with '%', such as %create and %key, stay lower.
TEST_P(Rap, KeepsKeywordsUpperAndNamesLower) {
  // "MODIFY ENTITIES OF zi_travel ENTITY travel CREATE BY \_booking AUTO FILL CID FIELDS ( date )
  // WITH bookings MAPPED DATA(mapped)." keeps date lower inside FIELDS ( ) and raises AUTO FILL
  // CID.
  EXPECT_EQ(Restored(GetParam().code), GetParam().code);
}
// The last kRap row, HandlerMethodKinds, nests eleven METHODS statements of different handler
// kinds inside one CLASS DEFINITION block.
INSTANTIATE_TEST_SUITE_P(Abap, Rap, testing::ValuesIn(kRap), RowName);

// The other statements of the language and the additions of expressions.
const Row kStatements[] = {
    {"ThrowWithMessageInCond",
     "x = COND #( WHEN a = 1 THEN 2 ELSE THROW zcx_error( MESSAGE e005(zmsg) WITH a b ) )."},
    {"ThrowInSwitch", "x = SWITCH #( a WHEN 1 THEN 2 ELSE THROW zcx_error( previous = x ) )."},
    {"ThrowResumable", "x = COND #( WHEN a = 1 THEN 2 ELSE THROW RESUMABLE zcx_error( ) )."},
    {"ThrowMessageId",
     "x = COND #( WHEN a = 1 THEN 2\n"
     "            ELSE THROW zcx_error( MESSAGE ID 'ZMSG' TYPE 'E' NUMBER 5 ) )."},
    {"RaiseUsingMessage", "RAISE EXCEPTION TYPE zcx_error USING MESSAGE."},
    {"RaiseWithMessage", "RAISE EXCEPTION TYPE zcx_error MESSAGE e005(zmsg) WITH a b."},
    {"TransformationJson", "CALL TRANSFORMATION id SOURCE JSON json RESULT JSON writer."},
    {"TransformationXml", "CALL TRANSFORMATION id SOURCE XML xml RESULT XML result."},
    {"ReduceInitTyped", "s = REDUCE i( INIT s TYPE i FOR w IN tab NEXT s = s + w )."},
    {"TableKeyComponents", "r = tab[ TABLE KEY primary_key COMPONENTS name = 'a' ]."},
    {"CorrespondingFromLookup",
     "r = CORRESPONDING #( a FROM lookup USING KEY k s = t MAPPING x = y EXCEPT z )."},
    {"FilterInTable", "r = FILTER #( tab IN ftab WHERE a = b )."},
    {"CreateObjectForTesting", "CREATE OBJECT cut FOR TESTING."},
    {"ReceiveResultsMessage",
     "RECEIVE RESULTS FROM FUNCTION 'X' IMPORTING a = b\n"
     "  EXCEPTIONS communication_failure = 1 MESSAGE m OTHERS = 2."},
    {"ProgramLineCount", "PROGRAM zprog NO STANDARD PAGE HEADING LINE-COUNT 65(3) LINE-SIZE 80."},
    {"ProgramWithoutName", "PROGRAM LINE-COUNT 20(3)."},
    {"LoopAtGroup", "LOOP AT GROUP group INTO DATA(member).\nENDLOOP."},
    {"GroupSizeAndIndex",
     "LOOP AT tab INTO DATA(w) GROUP BY ( key = w-a size = GROUP SIZE index = GROUP INDEX )\n"
     "  INTO DATA(g).\nENDLOOP."},
    {"ForGroupsOf", "r = VALUE #( FOR GROUPS grp OF w IN tab GROUP BY w-a ( grp ) )."},
    {"ForGroupsWithoutName",
     "r = VALUE #( FOR GROUPS OF <line> IN itab GROUP BY <line>-col1 ASCENDING ( 1 ) )."},
    {"MappingToADefault",
     "r = CORRESPONDING #( key MAPPING %fail = DEFAULT VALUE #( cause = 1 ) a = b )."},
    {"EntityEventHandler",
     "METHODS on_accepted FOR ENTITY EVENT\n"
     "  IMPORTING payload FOR travel~accepted.\n"
     "METHODS get_permissions FOR PERMISSIONS\n"
     "  IMPORTING keys REQUEST requested FOR travel RESULT result."},
    {"MoveCasting", "MOVE source ?TO target."},
    {"ImportFromDatabase", "IMPORT x = y FROM DATABASE dbtab(ar) ID id."},
    {"ExportToDatabase", "EXPORT x = y TO DATABASE dbtab(ar) ID id."},
    {"DeleteFromDatabase", "DELETE FROM DATABASE dbtab(ar) ID id."},
    {"NameWithPercent", "DATA a% TYPE i."},
    {"TimestampSpace", "x = |{ ts TIMESTAMP = SPACE }|."},
    {"StyleSignAsPostfix", "x = |{ n STYLE = SIGN_AS_POSTFIX }|."},
    {"PadWithTheSpaceConstant", "x = |{ n ALIGN = LEFT WIDTH = 30 PAD = space }|."},
    {"PragmaWithParameter", "x = y ##OPERATOR[STRING]."},
    {"CommitAndRollbackConnection", "COMMIT CONNECTION default.\nROLLBACK CONNECTION default."},
    {"AuthorityCheckDisable",
     "AUTHORITY-CHECK DISABLE BEGIN CONTEXT context.\nAUTHORITY-CHECK DISABLE END."},
    {"OleAutomation",
     "GET PROPERTY OF app 'Name' = name NO FLUSH.\n"
     "SET PROPERTY OF app 'Visible' = 1.\n"
     "FREE OBJECT column."},
    {"Extracts", "FIELD-GROUPS header.\nEXTRACT header."},
    {"Contexts",
     "CONTEXTS context.\n"
     "DEMAND a = b FROM CONTEXT context MESSAGES INTO messages.\n"
     "SUPPLY a = b TO CONTEXT context."},
    {"InfotypesAndPut", "INFOTYPES 0001 NAME personal OCCURS 10.\nPUT node."},
    {"EditorCall", "EDITOR-CALL FOR lines TITLE title DISPLAY-MODE."},
    {"SyntaxTrace", "SYNTAX-TRACE ON."},
    {"ClientDependentFunction",
     "CLASS-METHODS get FOR DDL OBJECT OPTIONS CDS SESSION CLIENT DEPENDENT."},
    {"ThrowShortdump", "x = COND #( WHEN a = 1 THEN 2 ELSE THROW SHORTDUMP cx( ) )."},
    {"TransformationToWriter",
     "CALL TRANSFORMATION id SOURCE carriers = data RESULT XML writer.\n"
     "CALL TRANSFORMATION id SOURCE carriers = data RESULT JSON json."},
    {"GetCursorInAnyOrder",
     "GET CURSOR FIELD f LINE l OFFSET offset VALUE DATA(value) LENGTH DATA(length)."},
    {"SelectionScreenVersion", "SELECTION-SCREEN BEGIN OF VERSION ver TITLE TEXT-003."},
    {"BreakUser", "BREAK sy-uname."},
    {"SetPropertyOfApplication", "SET PROPERTY OF application 'Visible' = 1."},
    {"InfotypesMode", "INFOTYPES 0001 MODE N."},
    {"ClustersById",
     "EXPORT a = b TO DATABASE indx(zb) ID key.\n"
     "IMPORT a = b FROM DATABASE indx(zb) ID key.\n"
     "IMPORT DIRECTORY INTO dir FROM DATABASE indx(zb) ID key."},
    {"ClusterInDataBuffer",
     "EXPORT a = b TO DATA BUFFER buffer.\n"
     "IMPORT a = b FROM DATA BUFFER buffer CODE PAGE INTO codepage ENDIAN INTO endian."},
    {"FieldGroupsChain", "FIELD-GROUPS: header, flight_info."},
    {"ObsoleteListStatements", "MAXIMUM number.\nMINIMUM number.\nSUMMING number.\nLOCAL number."},
    {"CommunicationSend", "COMMUNICATION SEND ID conversation BUFFER text."},
    {"ExportBothFormsOfParameters",
     "EXPORT numbers FROM numbers text = text TO DATA BUFFER buffer COMPRESSION ON."},
    {"TransformationDynamicSource",
     "CALL TRANSFORMATION zbench_st SOURCE (options) RESULT XML writer."},
    {"CallDatabaseProcedure",
     "CALL DATABASE PROCEDURE (proxy) CONNECTION (connection) PARAMETER-TABLE parameters."},
    {"LogicalDatabaseEditingEvents", "START-OF-EDITING.\nEND-OF-EDITING."},
    {"SetAssociationToLine", "SET ASSOCIATION mesh-node\\_to[ mesh-root[ 1 ] ] = LINE 1."},
    {"RfcExceptionsWithMessages",
     "CALL FUNCTION 'Z' DESTINATION 'NONE'\n"
     "  EXCEPTIONS\n"
     "    system_failure        = 1 MESSAGE result\n"
     "    communication_failure = 2 MESSAGE result\n"
     "    OTHERS                = 3."},
};

// A word is a keyword only where the syntax puts one: after a selector, on the left of '=' and
// where an operand stands it is a name.
const Row kNamesStayNames[] = {
    {"DivideByDiv", "x = lower_num / div."},
    {"DivideAssignment", "number /= num."},
    {"ComponentAfterSelector", "x = o->mt_store.\ny = cl_a=>type."},
    {"ConditionOnText", "IF text = 1.\nENDIF."},
    {"RowComponentDescending", "x = VALUE #( ( descending = abap_true ) )."},
    {"SortByRowsOfValue", "SORT rows BY VALUE #( ( name = 'KEY' descending = abap_true ) )."},
    {"ExceptionsOthersInCall", "o->m( EXCEPTIONS error = 1 OTHERS = 2 )."},
    {"WriteSlashWord", "WRITE / input."},
    {"KeyComponentsNamedLikeAdditions",
     "TYPES ty TYPE SORTED TABLE OF ty_l WITH UNIQUE KEY primary_key COMPONENTS type decimals."},
    {"KeyNamedLikeAdditions",
     "TYPES ty TYPE HASHED TABLE OF ty_l WITH UNIQUE KEY typekind length decimals."},
    {"TransportingTypeWhere", "MODIFY table FROM line TRANSPORTING type WHERE type IS INITIAL."},
    {"AliasNamedPackage", "SELECT package~devclass AS package, name FROM tdevc INTO TABLE @t."},
    {"ComponentsAfterFieldSymbol", "x = <fs>-field.\ny = ref->*-comp."},
    {"RapComponentWithPercent", "result-%create = 1."},
    {"MacroArguments",
     "DEFINE add_line.\n"
     "  APPEND &1 TO &2.\n"
     "END-OF-DEFINITION.\n"
     "add_line line lines.\n"
     "add_line: line lines, type data.\n"
     "APPEND line TO lines."},
    {"CallErrorsThenMessage",
     "CALL FUNCTION 'X' DESTINATION 'NONE' EXCEPTIONS system_failure = 1 MESSAGE result."},
    {"DialogParametersFrom", "CALL DIALOG 'Z' EXPORTING result FROM result AND SKIP FIRST SCREEN."},
    {"WordOfTheLanguageBeforeAPercentComponent",
     "key-%key-travelid = 1.\nLOOP AT keys INTO key.\n  key-%tky = key-%key.\nENDLOOP."},
};

// Comments and pragmas between the words of a statement hide none of them.
const Row kBetweenTokens[] = {
    {"PragmaLineBeforeEnd",
     "DO 3 TIMES.\n"
     "  ##NEEDED\n"
     "ENDDO."},
    {"PragmaBeforeStatementOnItsLine", "##NEEDED DATA x TYPE i."},
    {"PragmaLineBeforeStatement", "##NEEDED\nCLEAR unused."},
    {"CommentAfterNew",
     "lo = NEW \" the reader\n"
     "  cl_x( )."},
    {"CommentAfterResumable",
     "RAISE RESUMABLE \" c\n"
     "  EXCEPTION TYPE cx_a."},
    {"NewAtLineEnd",
     "lo = NEW\n"
     "  cl_x( )."},
    {"CommentLinesBetween",
     "RAISE RESUMABLE\n"
     "* a comment\n"
     "  \" and another\n"
     "  EXCEPTION TYPE cx_a."},
};

// kStatements gathers rarer statements and additions. They include THROW inside COND and SWITCH
// with MESSAGE, RESUMABLE and SHORTDUMP, cluster IMPORT and EXPORT, obsolete list and extract
// statements, and CALL TRANSFORMATION with fixed and dynamic sources.
class Statements : public testing::TestWithParam<Row> {};
// "PROGRAM LINE-COUNT 20(3)." has no program name, so LINE-COUNT right after PROGRAM must still be
// raised. "DATA a% TYPE i." checks a name that ends in '%'.
TEST_P(Statements, KeepsKeywordsUpperAndNamesLower) {
  EXPECT_EQ(Restored(GetParam().code), GetParam().code);
}
// kStatements supplies the parameters, one case per row.
INSTANTIATE_TEST_SUITE_P(Abap, Statements, testing::ValuesIn(kStatements), RowName);

// These rows depend on where a word stands, not which word it is. "x = lower_num / div." and
// "number /= num." keep div and num lower after '/', and "WRITE / input." keeps input lower after
// the slash.
class NamesStayNames : public testing::TestWithParam<Row> {};
// Macro calls such as "add_line: line lines, type data." pass words like type and data as
// arguments, which must stay lower. "SORT rows BY VALUE #( ( name = 'KEY' descending = abap_true )
// )." keeps the component descending lower inside the VALUE after BY.
TEST_P(NamesStayNames, KeepsKeywordsUpperAndNamesLower) {
  // KeyComponentsNamedLikeAdditions keeps type and decimals lower as key components, although TYPE
  // and DECIMALS open additions in the declaration rows.
  EXPECT_EQ(Restored(GetParam().code), GetParam().code);
}
// Despite the suite name, the test inside is named KeepsKeywordsUpperAndNamesLower like the
// others, so reported names read Abap/NamesStayNames.KeepsKeywordsUpperAndNamesLower followed by
// the row name.
INSTANTIATE_TEST_SUITE_P(Abap, NamesStayNames, testing::ValuesIn(kNamesStayNames), RowName);

class BetweenTokens : public testing::TestWithParam<Row> {};
// Each row is checked twice: once with '\n' line ends through Restored, then with CR LF line ends
// through a direct ConvertText call.
TEST_P(BetweenTokens, KeepsKeywordsUpperAndNamesLower) {
  // First pass, the same as in the other suites.
  EXPECT_EQ(Restored(GetParam().code), GetParam().code);
  // With the window's line ends (CR LF), whose lines are converted one by one, the lines after
  // a line decide its last word too.
  const auto crlf = [](std::string_view text) {
    // Built by appending, so the input view is only read.
    std::string out;
    for (const char c : text) {
      // CR goes in before the LF, which gives the CR LF order. A CR already present in the text
      // would stay and gain another one, but the kBetweenTokens rows hold none.
      if (c == '\n') out += '\r';
      out += c;
    }
    // The trailing CR LF is added to both the input and the expected text, so the last line ends
    // in CR LF on both sides of the comparison.
    return out + "\r\n";
  };
  // Receives the converted text. It starts empty, as in Convert.
  std::string window;
  // Lowering happens before the CR insertion, so StyleLowered sees the same '\n' text that
  // Restored gives it. The options differ from the first pass only in LineEnds::Window.
  ConvertText(crlf(bench::StyleLowered(GetParam().code)),
              {CaseChoice::Upper, LineEnds::Window, CodeRule::AbapLiterals, CaseStyle::Keywords},
              window);
  // The expected text is the original row with the same CR LF insertion. The window mode must
  // therefore keep every CR LF pair and raise the same words that the '\n' pass raised.
  EXPECT_EQ(window, crlf(GetParam().code));
}
// kBetweenTokens supplies the parameters, so each row runs both passes under its own name.
INSTANTIATE_TEST_SUITE_P(Abap, BetweenTokens, testing::ValuesIn(kBetweenTokens), RowName);

// Pragmas with their parameters and text symbols (TEXT-001, and the id of 'literal'(a01)) keep
// their letters in either style, however they are written: code laid out by the pretty printer
// holds them in both cases. Each row in both styles; the words beside them take the style's case.
struct BothStyles {
  // Case name, reported through the lambda at the instantiation.
  const char* name;
  const char* upper;  // --keywords=upper
  const char* lower;  // --keywords=lower
};
const BothStyles kKeptAsWritten[] = {
    {"Pragma", "DATA x TYPE i ##NEEDED.", "data X type I ##NEEDED."},
    {"PragmaInLowerCase", "DATA x TYPE i ##needed.", "data X type I ##needed."},
    {"PragmasBeforeAStatement", "##NEEDED ##no_text\nCLEAR unused.",
     "##NEEDED ##no_text\nclear UNUSED."},
    {"PragmaParameters", "LOOP AT t INTO w WHERE a = 1 ##PRIMKEY[SEC_KEY].\nENDLOOP.",
     "loop at T into W where A = 1 ##PRIMKEY[SEC_KEY].\nendloop."},
    {"PragmaParametersInLowerCase", "LOOP AT t INTO w WHERE a = 1 ##primkey[sec_key].\nENDLOOP.",
     "loop at T into W where A = 1 ##primkey[sec_key].\nendloop."},
    {"TextSymbols", "WRITE: / TEXT-010, / TEXT-AAA.", "write: / TEXT-010, / TEXT-AAA."},
    {"TextSymbolsInLowerCase", "WRITE: / text-010, / text-aaa.", "write: / text-010, / text-aaa."},
    {"TextSymbolWithItsIdInLowerCase", "MESSAGE TEXT-t01 TYPE 'I'.", "message TEXT-t01 type 'I'."},
    {"TextSymbolsOfASelectionScreen",
     "SELECTION-SCREEN BEGIN OF BLOCK b1 WITH FRAME TITLE text-001.\n"
     "SELECTION-SCREEN COMMENT 1(20) TEXT-002 FOR FIELD p_x.\n"
     "SELECTION-SCREEN END OF BLOCK b1.",
     "selection-screen begin of block B1 with frame title text-001.\n"
     "selection-screen comment 1(20) TEXT-002 for field P_X.\n"
     "selection-screen end of block B1."},
    {"TextSymbolsInATemplate", "x = |{ text-001 } { TEXT-002 }|.",
     "X = |{ text-001 } { TEXT-002 }|."},
    {"IdsOfLiterals", "WRITE: / 'Save'(v02), / 'Delete'(V03), / 'Text'(030).",
     "write: / 'Save'(v02), / 'Delete'(V03), / 'Text'(030)."},
    {"NamesLikeTextSymbols", "x = ls_text-001 && text-value && ref->text.",
     "X = LS_TEXT-001 && TEXT-VALUE && REF->TEXT."},
};

// Fixture over BothStyles rows, which carry two expected texts instead of one.
class KeptAsWritten : public testing::TestWithParam<BothStyles> {};
// Unlike the Row suites, nothing is lowered first. Each column goes to Convert as written, so the
// checks cover text already in a style as well as text in the opposite style.
TEST_P(KeptAsWritten, InEitherStyleAndFromTheOther) {
  // Held by reference to the gtest parameter for the four checks below.
  const BothStyles& row = GetParam();
  // Each is in its style: --check passes.
  EXPECT_EQ(Convert(row.upper, CaseChoice::Upper, CaseStyle::Keywords), row.upper);
  // The same check for the lower column under CaseChoice::Lower.
  EXPECT_EQ(Convert(row.lower, CaseChoice::Lower, CaseStyle::Keywords), row.lower);
  // And the other style changes only the words beside them.
  EXPECT_EQ(Convert(row.upper, CaseChoice::Lower, CaseStyle::Keywords), row.lower);
  // And back again: in IdsOfLiterals the id V03 and the literal 'Delete' stay as written, while
  // write becomes WRITE.
  EXPECT_EQ(Convert(row.lower, CaseChoice::Upper, CaseStyle::Keywords), row.upper);
}
// Names come from the lambda below because RowName accepts only Row parameters.
INSTANTIATE_TEST_SUITE_P(Abap, KeptAsWritten, testing::ValuesIn(kKeptAsWritten),
                         [](const testing::TestParamInfo<BothStyles>& info) {
                           // Copies the C string name into the std::string that gtest expects.
                           return std::string(info.param.name);
                         });

// A component after a field symbol or a dereference is re-cased as every name is.
TEST(NamesStayNames, ComponentsAfterAFieldSymbolAreRecased) {
  // The input is not lowered first: Field and Comp arrive capitalised and must come out lower. A
  // component after <fs>- or ->*- is therefore recased like any other name instead of being kept
  // as written. The trailing '\n' passes through under LineEnds::Keep.
  EXPECT_EQ(Convert("x = <fs>-Field.\ny = ref->*-Comp.\n", CaseChoice::Upper, CaseStyle::Keywords),
            "x = <fs>-field.\ny = ref->*-comp.\n");
}

}  // namespace
}  // namespace zindle
