#pragma once
#include "platform/dataset/DatabaseError.h"

#include <QString>
#include <QStringList>
#include <span>

namespace oraclesqlite {

// Everything the translator refuses, by name. A statement is either translated
// to what Oracle answers or refused with one of these: Oracle's own error
// (ORA-...) where Oracle refuses it too, else the dialect's message naming the
// construct it does not support. The README's list is generated from the table
// and checked against it by a test.
enum class Refusal {
    // Reading the text
    Syntax,
    UnterminatedComment,
    UnterminatedString,
    AlternativeQuoting,
    UnterminatedQuotedName,
    EmptyQuotedName,
    UnexpectedCharacter,
    // Statements and clauses
    UnsupportedWord,
    DatabaseLink,
    TooManySetTerms,
    ForUpdate,
    FetchOffset,
    WithPlsql,
    RecursiveWith,
    SelfReferencingWith,
    WithUsedBeforeDeclared,
    SelectInto,
    Hierarchical,
    GroupingExtension,
    ModelClause,
    NaturalJoin,
    CrossApply,
    OuterApply,
    ParenthesisedJoin,
    TableCollection,
    Lateral,
    AsBeforeTableAlias,
    LongChain,
    ComparisonWithQuantifier,
    TimeLiteral,
    Sequence,
    Pseudocolumn,
    NamedArgument,
    AggregateModifier,
    WindowFrame,
    IndicatorVariable,
    InvalidRoleName,
    SetRoleWithoutIdentifiedBy,
    SetRoleWithoutPassword,
    AlterSessionSetting,
    TableNameParts,
    TooDeepForSqlite,
    TooManyColumns,
    TooManyListItems,
    StringLiteralTooLong,
    WithColumnCount,
    // Outer joins (+)
    OuterJoinWithOr,
    OuterJoinWithSubquery,
    OuterJoinOnOuterQuery,
    OuterJoinOnUnknownTable,
    OuterJoinOnTwoTables,
    UnknownTableBesideOuterJoin,
    InnerTableUnmarked,
    OuterJoinWithAnsiJoin,
    OuterJoinInOn,
    OuterJoinCycle,
    OuterJoinOutsideWhere,
    // ROWNUM
    RownumCondition,
    RownumInHaving,
    RownumInOn,
    RownumOutsideBlock,
    RownumManyTables,
    RownumStarOfUnknownTable,
    RownumOverOrderedWith,
    RownumOverOrderedSetOperation,
    RownumOverOrderKeyWithSubquery,
    // Names, grouping, ordering
    InvalidIdentifier,
    AmbiguousColumn,
    NestedAggregateWithoutGroupBy,
    NestedAggregate,
    NotSingleGroup,
    NotGroupByExpression,
    NotSelectedExpression,
    OrderByPosition,
    SetOperationWidth,
    SetOperationTypes,
    StarOutsideSelectList,
    ScalarSubqueryStarOfUnknownTable,
    TypedInsertSelectNames,
    // Types and values
    InconsistentTypes,
    AmbiguousDateText,
    DateLiteralFormat,
    TimestampOutsideToChar,
    SumOfDates,
    NumberMinusDate,
    CastTarget,
    ConditionInSelectList,
    WideLiteralInSelectList,
    // Functions
    UnknownFunction,
    ArgumentCount,
    TooManyCallArguments,
    TooManyArguments,
    OverMissing,
    OverNotAllowed,
    WindowWithoutOrder,
    DistinctNotAllowed,
    ListaggDistinct,
    ListaggOver,
    ListaggTooManyKeys,
    ExtractField,
    ExtractOfNonDate,
    ExtractTimeOfDate,
    DecodeArguments,
};

struct RefusalRule {
    Refusal id;
    const char* construct;  // what is refused, as the README lists it
    const char* message;    // the error's text: %1, %2 ... the call's details
};

// The table, in the order of the enum.
std::span<const RefusalRule> refusalTable();

// The error for `refusal`, its %1... filled with `details`. The dialect's own
// refusals carry the position where the construct starts (-1: none).
dataset::DatabaseError refusal(Refusal refusal, int position = -1, const QStringList& details = {});

// The table as the README's list (Markdown).
QString refusalTableMarkdown();

}  // namespace oraclesqlite
