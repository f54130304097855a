// The Error derive and #[error(transparent)], through the C ABI: items in
// token notation, the Error and From impls out; the misuse errors with the
// spans they point at, from both derives where both read the attribute.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "problem_texts.hpp"
#include "test_derive.hpp"
#include "test_tokens.hpp"

namespace tolvane::host {
namespace {

using test::expand;
using test::nth_span;
using test::tokens;

// Opens the block that encloses each expansion here. The expected text is compared as one string
// with single spaces between tokens, so these fragments end in a space wherever another token
// follows, and a missing or doubled space fails a row.
const std::string wrapper_open =
    "# [ allow ( non_upper_case_globals , unused_attributes , unused_qualifications , "
    "single_use_lifetimes ) ] const _ : ( ) = { ";
// The parentheses are part of the expected tokens: Rust does not accept a reference to a trait
// object with several bounds joined by + unless the bounds are parenthesised.
const std::string dyn_error = "& ( dyn 'static + :: std :: error :: Error )";
// The same method body serves all five impls in the helper. Returning self is enough because a
// reference to a concrete error coerces to the trait object.
const std::string as_dyn_method = "{ fn as_dyn_error ( & self ) -> " + dyn_error + " { self } } ";
// A type parameter is implicitly Sized, so the impl for T does not reach trait objects. The four
// dyn impls fill that gap for the plain trait object and its Send, Sync and Send + Sync forms,
// which lets a source such as a boxed dyn error resolve the method call through
// auto-dereferencing. This text is expected once per item, ahead of the Error impl, and only when
// the item has a source.
const std::string helper =
    "trait TolvaneAsDynError { fn as_dyn_error ( & self ) -> " + dyn_error +
    " ; } impl < T : :: std :: error :: Error + 'static > TolvaneAsDynError for T " +
    as_dyn_method + "impl TolvaneAsDynError for dyn 'static + :: std :: error :: Error " +
    as_dyn_method +
    "impl TolvaneAsDynError for dyn 'static + :: std :: error :: Error + :: core :: marker :: "
    "Send " +
    as_dyn_method +
    "impl TolvaneAsDynError for dyn 'static + :: std :: error :: Error + :: core :: marker :: "
    "Send + :: core :: marker :: Sync " +
    as_dyn_method +
    "impl TolvaneAsDynError for dyn 'static + :: std :: error :: Error + :: core :: marker :: "
    "Sync " +
    as_dyn_method;
// Leaves three braces open, those of the match, the function and the impl, so a row that uses it
// must supply its arms and then close all three.
const std::string source_open = "fn source ( & self ) -> :: core :: option :: Option < " +
                                dyn_error + " > { match self { ";
// The arm's pattern binds the field under the name source whatever the field is called, as in
// cause : source, so this expression is the same for every plain source.
const std::string some = ":: core :: option :: Option :: Some ( source . as_dyn_error ( ) )";
// Expected for a variant without a source when another variant of the enum has one, since the
// match still has to cover it.
const std::string none = ":: core :: option :: Option :: None";

// The body must bring its own trailing space, because the closing brace is appended directly.
std::string wrapped(const std::string& body) { return wrapper_open + body + "} ;"; }

// An item without a source gets an empty Error impl and no helper trait. A from field acts as the
// source and also adds a From impl after the Error impl. A transparent item calls source on the
// inner error instead of returning that error, so the inner error does not appear as an extra link
// in the chain.
TEST(ErrorDerive, ImplsOfEveryShape) {
  const struct {
    std::string_view input;
    std::string body;  // inside the wrapper
  } rows[] = {
      {"struct S { a : u8 }", "impl :: std :: error :: Error for S { } "},
      {"struct S ;", "impl :: std :: error :: Error for S { } "},
      {"enum E { }", "impl :: std :: error :: Error for E { } "},
      {"struct S { source : io :: Error }",
       helper + "impl :: std :: error :: Error for S { " + source_open +
           "Self { source : source , .. } => " + some + " , } } } "},
      // #[source] wins over the name; a positional field is named by index.
      {"struct S ( u8 , # [ source ] Leaf ) ;",
       helper + "impl :: std :: error :: Error for S { " + source_open +
           "Self ( _ , source , .. ) => " + some + " , } } } "},
      {"struct S { source : u8 , # [ source ] cause : Leaf }",
       helper + "impl :: std :: error :: Error for S { " + source_open +
           "Self { cause : source , .. } => " + some + " , } } } "},
      {"struct S { # [ source ] cause : std :: option :: Option < Leaf > }",
       helper + "impl :: std :: error :: Error for S { " + source_open +
           "Self { cause : source , .. } => :: core :: option :: Option :: map ( :: core :: "
           "option :: Option :: as_ref ( source ) , | source | source . as_dyn_error ( ) ) , } "
           "} } "},
      // Not an Option: more than one argument, or `Option` not last.
      {"struct S { source : Either < Option < A > , B > }",
       helper + "impl :: std :: error :: Error for S { " + source_open +
           "Self { source : source , .. } => " + some + " , } } } "},
      {"struct S { source : Option < A > :: Inner }",
       helper + "impl :: std :: error :: Error for S { " + source_open +
           "Self { source : source , .. } => " + some + " , } } } "},
      // A source that names a parameter bounds it on the impl (an Option's
      // argument, not the Option), after the item's own predicates; Self
      // is Debug and Display whenever there are type parameters.
      {"struct S < E > ( # [ from ] E ) ;",
       helper +
           "impl < E > :: std :: error :: Error for S < E > where Self : :: core :: fmt :: Debug "
           "+ :: core :: fmt :: Display , E : :: std :: error :: Error + 'static , { " +
           source_open + "Self ( source , .. ) => " + some +
           " , } } } impl < E > :: core :: convert :: From < E > for S < E > { fn from ( source "
           ": E ) -> Self { Self ( source ) } } "},
      {"struct S < 'a , T , U : Clone > where T : Clone { source : Option < Box < T > > , u : & "
       "'a U }",
       helper +
           "impl < 'a , T , U : Clone > :: std :: error :: Error for S < 'a , T , U > where T : "
           "Clone , Self : :: core :: fmt :: Debug + :: core :: fmt :: Display , Box < T > : :: "
           "std :: error :: Error + 'static , { " +
           source_open +
           "Self { source : source , .. } => :: core :: option :: Option :: map ( :: core :: "
           "option :: Option :: as_ref ( source ) , | source | source . as_dyn_error ( ) ) , } "
           "} } "},
      {"struct S < T > { a : T }",
       "impl < T > :: std :: error :: Error for S < T > where Self : :: core :: fmt :: Debug + "
       ":: core :: fmt :: Display , { } "},
      {"# [ error ( transparent ) ] struct S ( Inner ) ;",
       helper + "impl :: std :: error :: Error for S { " + source_open +
           "Self ( source , .. ) => :: std :: error :: Error :: source ( source . "
           "as_dyn_error ( ) ) , } } } "},
      {"enum E { A , B ( # [ from ] X ) , C { source : Y , n : u8 } , # [ error ( transparent ) "
       "] D { inner : Z } , }",
       helper + "impl :: std :: error :: Error for E { " + source_open +
           "Self :: A { .. } => " + none + " , Self :: B ( source , .. ) => " + some +
           " , Self :: C { source : source , .. } => " + some +
           " , Self :: D { inner : source , .. } => :: std :: error :: Error :: source ( source "
           ". as_dyn_error ( ) ) , } } } impl :: core :: convert :: From < X > for E { fn from "
           "( source : X ) -> Self { Self :: B ( source ) } } "},
  };
  // Comparing the whole expansion also pins the order of the impls and shows that nothing else is
  // emitted, such as a helper for an item with no source.
  for (const auto& row : rows)
    EXPECT_EQ(expand(row.input, Derive::Error), wrapped(row.body)) << row.input;
}

// Checks spans, which the string comparisons above cannot see. With Leaf as token 8, a compiler
// complaint that the type is not an error lands on the field's type rather than on the derive.
TEST(ErrorDerive, TheExpressionOnTheSourceIsAtItsType) {
  // struct0 S1 {2 # 3 [4 source5 ]  cause6 :7 Leaf8 }
  const Outcome outcome =
      run_derive(tokens("struct S { # [ source ] cause : Leaf }"), Derive::Error);
  // Stops the test here on failure, since the checks below read the outcome's spans and tokens.
  // The message is dereferenced only when the assertion fails, which is exactly when it is
  // present.
  ASSERT_FALSE(outcome.failure) << *outcome.failure;
  // The binding is made at the mixed site and used at the type, resolved
  // as the binding is; the method call is at the type.
  ASSERT_EQ(outcome.derived.size(), 1u);
  // Location and resolution differ on purpose: the identifier is reported at the type, but must
  // resolve at the mixed site to find the binding made by the match pattern.
  EXPECT_EQ(outcome.derived[0].located, nth_span(8));
  EXPECT_EQ(outcome.derived[0].resolved, Span::mixed_site());
  // `source . as_dyn_error`: the call, not the helper trait's method.
  int calls = 0;
  // A lambda cannot refer to itself by name, so it receives itself as a parameter to recurse into
  // groups. The explicit void return type is needed because the recursive call comes before a
  // return type could be deduced.
  const auto find = [&](const TokenStream& s, const auto& self) -> void {
    for (std::size_t i = 0; i < s.size(); ++i) {
      if (const auto* group = std::get_if<Group>(&s[i])) self(group->stream, self);
      const auto* ident = std::get_if<Ident>(&s[i]);
      // A call has a punctuation token, the dot, before the name, while the helper's six
      // declarations have the identifier fn there and are skipped. Testing i against 2 first keeps
      // the reads of the two preceding tokens inside the stream.
      if (ident == nullptr || ident->text != "as_dyn_error" || i < 2 ||
          std::get_if<Punct>(&s[i - 1]) == nullptr)
        continue;
      ++calls;
      EXPECT_EQ(ident->span, nth_span(8));
      EXPECT_EQ(span_of(s[i - 1]), nth_span(8));
      // The receiver carries the derived span checked above, not the plain span of the type, which
      // would not resolve to the pattern's binding.
      EXPECT_EQ(span_of(s[i - 2]), Span{outcome.first_derived});
    }
  };
  find(outcome.tokens, find);
  // Without this count the test would pass if no call were found, because the span checks inside
  // the walk would never run.
  EXPECT_EQ(calls, 1) << to_string(outcome.tokens);
}

// Passing the formatter on, rather than writing the field through a new format string, lets width,
// precision and other flags reach the inner Display. With an enum prefix, the prefix and the
// separator are written first and only then is the formatter handed over. A generic field type
// gains a Display bound.
TEST(ErrorDerive, TransparentDisplayHandsOnTheFormatter) {
  // Leaves the function's brace open; each row closes it together with the impl, and the enum rows
  // close their match before that.
  const std::string fmt_open =
      "fn fmt ( & self , formatter : & mut :: core :: fmt :: Formatter ) -> :: core :: fmt :: "
      "Result { ";
  // Stands directly before the let or match that binds the fields, because a message need not use
  // every field it binds.
  const std::string allow = "# [ allow ( unused_variables , unused_assignments ) ] ";
  const struct {
    std::string_view input;
    std::string body;
  } rows[] = {
      {"# [ error ( transparent ) ] struct S ( Inner ) ;",
       "impl :: core :: fmt :: Display for S { " + fmt_open + allow +
           "let Self ( _0 ) = self ; :: core :: fmt :: Display :: fmt ( _0 , formatter ) } } "},
      // Doc comments of a transparent item are documentation, not read.
      {R"(# [ doc = " docs" ] # [ doc = "" ] # [ error ( transparent ) ] struct S < E > { e : E })",
       "impl < E > :: core :: fmt :: Display for S < E > where E : :: core :: fmt :: Display { " +
           fmt_open + allow +
           "let Self { e } = self ; :: core :: fmt :: Display :: fmt ( e , formatter ) } } "},
      {R"(# [ prefix_enum_doc_attributes ] # [ doc = " outer" ] enum E { # [ error ( transparent ) ] A ( X ) , # [ doc = " b" ] B , })",
       "impl :: core :: fmt :: Display for E { " + fmt_open + allow +
           R"(match self { Self :: A ( _0 ) => { :: core :: write ! ( formatter , "outer" ) ? ; )"
           R"(:: core :: write ! ( formatter , ": " ) ? ; :: core :: fmt :: Display :: fmt ( _0 , )"
           R"(formatter ) } , Self :: B => { :: core :: write ! ( formatter , "outer" ) ? ; :: )"
           R"(core :: write ! ( formatter , ": " ) ? ; :: core :: write ! ( formatter , "b" ) } , )"
           "} } } "},
      // A transparent variant counts as one with a message.
      {"enum E { # [ error ( transparent ) ] A ( X ) , }",
       "impl :: core :: fmt :: Display for E { " + fmt_open + allow +
           "match self { Self :: A ( _0 ) => { :: core :: fmt :: Display :: fmt ( _0 , "
           "formatter ) } , } } } "},
  };
  for (const auto& row : rows) EXPECT_EQ(expand(row.input), wrapped(row.body)) << row.input;
}

// The attribute on an enum itself is refused even when its only variant has one field. A from
// field must stand alone because the generated conversion receives one value and has nothing to
// fill other fields with.
TEST(ErrorDerive, MisuseIsAnErrorAtTheAttribute) {
  const struct {
    std::string_view input;
    Text message;
    // The range runs from the attribute's # to its bracket group, and closing delimiters take no
    // number. In struct S ( # [ from ] u8 , u8 ) the tokens are struct 0, S 1, the parenthesis 2,
    // # 3 and the bracket 4, giving 3 and 4.
    std::uint32_t first;  // tokens() numbering
    std::uint32_t last;
    // False for the rows whose fault lies in a field attribute. It only leaves out the second
    // check and does not assert that the Display derive accepts the item.
    bool both;  // the Display derive reports it too
  } rows[] = {
      // #0 [1 error2 (3 ...
      {R"(# [ error ( "msg" ) ] struct S ( u8 ) ;)", error_attribute_error, 0, 1, true},
      {"# [ error ] struct S ( u8 ) ;", error_attribute_error, 0, 1, true},
      {"# [ error ( transparent , x ) ] struct S ( u8 ) ;", error_attribute_error, 0, 1, true},
      {"# [ error = transparent ] struct S ( u8 ) ;", error_attribute_error, 0, 1, true},
      {"# [ error [ transparent ] ] struct S ( u8 ) ;", error_attribute_error, 0, 1, true},
      {"# [ error ( transparent ) ] struct S ( u8 , u8 ) ;", transparent_fields_error, 0, 1, true},
      {"# [ error ( transparent ) ] struct S ;", transparent_fields_error, 0, 1, true},
      {"# [ error ( transparent ) ] enum E { A ( u8 ) }", transparent_fields_error, 0, 1, true},
      // enum0 E1 {2 #3 [4 error5 (6 transparent7 ) A8 ,9 }
      {"enum E { # [ error ( transparent ) ] A , }", transparent_fields_error, 3, 4, true},
      // #0 [1 error2 (3 transparent4 ) #5 [6 tolvane7 (8 "m"9 ) struct10
      {R"(# [ error ( transparent ) ] # [ tolvane ( "m" ) ] struct S ( u8 ) ;)",
       transparent_message_error, 5, 6, true},
      // struct0 S1 (2 #3 [4 source5 ] u86 ,7 #8 [9 source10 ] u811 )
      {"struct S ( # [ source ] u8 , # [ source ] u8 ) ;", second_source_error, 8, 9, false},
      {"struct S ( # [ from ] u8 , u8 ) ;", from_alone_error, 3, 4, false},
      {"struct S ( # [ source ( x ) ] u8 ) ;", source_arguments_error, 3, 4, false},
      {"struct S ( # [ from = 1 ] u8 ) ;", from_arguments_error, 3, 4, false},
      {"struct S ( # [ backtrace ] u8 ) ;", backtrace_error, 3, 4, false},
      // #0 [1 error2 (3 transparent4 ) struct5 S6 (7 #8 [9 source10
      {"# [ error ( transparent ) ] struct S ( # [ source ] E ) ;", transparent_source_error, 8, 9,
       false},
      // enum0 E1 {2 A3 (4 #5 [6 from7 ] X8 ,9 u810 )
      {"enum E { A ( # [ from ] X , u8 ) }", from_alone_error, 5, 6, false},
  };
  for (const auto& row : rows) {
    // Adds the input to failures reported from inside the shared checker, which would otherwise
    // not say which row they belong to.
    SCOPED_TRACE(row.input);
    // Built from pointer and length, so the comparison does not depend on a terminating null.
    const std::string_view message(row.message.data, row.message.size);
    test::check_error(tokens(row.input), message, nth_span(row.first), nth_span(row.last),
                      Derive::Error);
    // Leaving out the derive argument selects Display, which must give the same message at the
    // same tokens.
    if (row.both)
      test::check_error(tokens(row.input), message, nth_span(row.first), nth_span(row.last));
  }
  // A union, as Display refuses it: union0 U1 {2 #3 [4 from5 ] a6 :7 u88 }
  test::check_error(tokens("union U { # [ from ] a : u8 }"), union_error, nth_span(0), nth_span(2),
                    Derive::Error);
}

// With a string argument this pair of attributes is reported as a conflict at the tolvane
// attribute. With a number the argument's own failure comes first, and it arrives as a failure
// message rather than as compile-error tokens.
TEST(ErrorDerive, ATolvaneArgumentThatIsNoStringStillFails) {
  const std::string_view input = "# [ error ( transparent ) ] # [ tolvane ( 1 ) ] struct S ( u8 ) ;";
  const std::string expected =
      std::string(tolvane_argument_failure) + ": Error(\"expected string literal\")";
  // Both derives read the argument, so they must fail with identical text.
  EXPECT_EQ(test::failure_of(input), expected);
  EXPECT_EQ(test::failure_of(input, Derive::Error), expected);
}

}  // namespace
}  // namespace tolvane::host
