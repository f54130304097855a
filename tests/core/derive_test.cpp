// The derive end to end through the C ABI: item in token notation, the
// tokens it returns (or the failure) out.
//
// Messages are written out here rather than taken from the core's
// constants, so that a changed text shows up as a failing row.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_derive.hpp"
#include "test_tokens.hpp"
#include "tolvane/host/derive.hpp"

namespace tolvane::host {
namespace {

using test::expand;
using test::failure_of;
using test::tokens;

const std::string wrapper_open =
    "# [ allow ( non_upper_case_globals , unused_attributes , unused_qualifications , "
    "single_use_lifetimes ) ] "
    "const _ : ( ) = { ";
const std::string fmt_open =
    "fn fmt ( & self , formatter : & mut :: core :: fmt :: Formatter ) -> :: core :: fmt :: "
    "Result { ";
const std::string allow = "# [ allow ( unused_variables , unused_assignments ) ] ";

std::string wrapped(const std::string& impl) {
  return wrapper_open + impl + (impl.empty() ? "} ;" : " } ;");
}

struct Expansion {
  std::string_view input;
  std::string expected;
};

TEST(Derive, StructOfEveryShape) {
  const auto impl = [](std::string_view name, std::string_view pattern, std::string_view write) {
    return wrapped("impl :: core :: fmt :: Display for " + std::string(name) + " { " + fmt_open +
                   allow + "let " + std::string(pattern) + " = self ; " + std::string(write) +
                   " } }");
  };
  const Expansion rows[] = {
      {R"(# [ doc = " Disk is full" ] struct DiskFull ;)",
       impl("DiskFull", "_", R"(:: core :: write ! ( formatter , "Disk is full" ))")},
      {R"(# [ doc = " Disk" ] pub struct D ( u8 , pub String , Vec < u8 > ) ;)",
       impl("D", "Self ( _0 , _1 , _2 )", R"(:: core :: write ! ( formatter , "Disk" ))")},
      {R"(# [ doc = " Disk" ] struct D { a : u8 , pub ( crate ) b : u8 , })",
       impl("D", "Self { a , b }", R"(:: core :: write ! ( formatter , "Disk" ))")},
      {R"(# [ doc = " Disk" ] struct D { })", impl("D", "Self { }", R"(:: core :: write ! ( formatter , "Disk" ))")},
      {R"(# [ doc = " Disk" ] struct D ( ) ;)", impl("D", "Self ( )", R"(:: core :: write ! ( formatter , "Disk" ))")},
      {R"(# [ tolvane ( "{0} of {1}" ) ] struct D ( u8 , u8 ) ;)",
       impl("D", "Self ( _0 , _1 )", R"(:: core :: write ! ( formatter , "{} of {}" , _0 , _1 ))")},
      {R"(# [ doc = " Disk is" ] # [ doc = " full" ] struct D ;)",
       impl("D", "_", R"(:: core :: write ! ( formatter , "Disk is full" ))")},
      {R"(# [ doc = " Disk full" ] # [ doc = "" ] # [ doc = " ignored" ] # [ ignore_extra_doc_attributes ] struct D ;)",
       impl("D", "_", R"(:: core :: write ! ( formatter , "Disk full" ))")},
      {R"(# [ ignore_extra_doc_attributes ] # [ doc = "" ] # [ doc ( hidden ) ] struct D ;)",
       impl("D", "_", R"(:: core :: write ! ( formatter , "" ))")},
      {R"(# [ doc = " a" ] # [ tolvane [ "b" ] ] struct D ;)", impl("D", "_", R"(:: core :: write ! ( formatter , "b" ))")},
      {R"(# [ tolvane { "b" } ] # [ tolvane ( 42 ) ] # [ doc ( hidden ) ] # [ doc = "" ] struct D ;)",
       impl("D", "_", R"(:: core :: write ! ( formatter , "b" ))")},
      {R"(# [ prefix_enum_doc_attributes ] # [ doc = " s" ] struct D ;)",
       impl("D", "_", R"(:: core :: write ! ( formatter , "s" ))")},
      {"struct Silent { a : u8 }", wrapped("")},
      {"# [ derive ( Debug ) ] # [ repr ( C ) ] struct Silent ;", wrapped("")},
  };
  for (const Expansion& row : rows) EXPECT_EQ(expand(row.input), row.expected) << row.input;
}

TEST(Derive, TheRoadOfOneGenericStruct) {
  EXPECT_EQ(expand(R"(# [ doc = " Disk {name} is full" ] struct Disk < T > { name : T })"),
            wrapped("impl < T > :: core :: fmt :: Display for Disk < T > where T : :: core :: fmt "
                    ":: Display { " + fmt_open + allow +
                    R"(let Self { name } = self ; :: core :: write ! ( formatter , "Disk {} is full" , name ) } })"));
}

TEST(Derive, EnumArmsOfEveryShape) {
  const std::string head = "impl :: core :: fmt :: Display for Fault { " + fmt_open;
  const Expansion rows[] = {
      {R"(enum Fault { # [ doc = " disk full" ] Full , # [ doc = " io failed: {0}" ] Io ( Error ) })",
       wrapped(head + allow +
               R"(match self { Self :: Full => { :: core :: write ! ( formatter , "disk full" ) } , Self :: Io ( _0 ) => { :: core :: write ! ( formatter , "io failed: {}" , _0 ) } , } } })")},
      {R"(enum Fault { # [ doc = " q {used}/{limit}" ] Quota { used : u64 , limit : u64 } , # [ doc = " e" ] E { } , # [ doc = " t" ] T ( ) , # [ doc = " d" ] D = 3 , })",
       wrapped(head + allow +
               R"(match self { Self :: Quota { used , limit } => { :: core :: write ! ( formatter , "q {}/{}" , used , limit ) } , Self :: E { } => { :: core :: write ! ( formatter , "e" ) } , Self :: T ( ) => { :: core :: write ! ( formatter , "t" ) } , Self :: D => { :: core :: write ! ( formatter , "d" ) } , } } })")},
      {R"(# [ prefix_enum_doc_attributes ] # [ doc = " storage fault" ] enum Fault { # [ doc = " io failed: {0}" ] Io ( Error ) })",
       wrapped(head + allow +
               R"(match self { Self :: Io ( _0 ) => { :: core :: write ! ( formatter , "storage fault" ) ? ; :: core :: write ! ( formatter , ": " ) ? ; :: core :: write ! ( formatter , "io failed: {}" , _0 ) } , } } })")},
      {R"(# [ prefix_enum_doc_attributes ] # [ tolvane ( "s {0}" ) ] enum Fault { # [ doc = " v" ] V })",
       wrapped(head + allow +
               R"(match self { Self :: V => { :: core :: write ! ( formatter , "s {}" , _0 ) ? ; :: core :: write ! ( formatter , ": " ) ? ; :: core :: write ! ( formatter , "v" ) } , } } })")},
      {R"(enum Fault { })",
       wrapped(head + R"(:: core :: unreachable ! ( "empty enums cannot be instantiated and thus cannot be printed" ) } })")},
      {R"(# [ prefix_enum_doc_attributes ] enum Fault { })",
       wrapped(head + R"(:: core :: unreachable ! ( "empty enums cannot be instantiated and thus cannot be printed" ) } })")},
      {R"(enum Fault { # [ doc = " a" ] # [ prefix_enum_doc_attributes ] # [ ignore_extra_doc_attributes ] A })",
       wrapped(head + allow + R"(match self { Self :: A => { :: core :: write ! ( formatter , "a" ) } , } } })")},
  };
  for (const Expansion& row : rows) EXPECT_EQ(expand(row.input), row.expected) << row.input;
}

TEST(Derive, TwelveFieldTupleVariantBindsEveryField) {
  const std::string out = expand(
      R"(enum E { # [ doc = " {11}" ] V ( u8 , u8 , u8 , u8 , u8 , u8 , u8 , u8 , u8 , u8 , u8 , u8 ) })");
  EXPECT_NE(out.find("Self :: V ( _0 , _1 , _2 , _3 , _4 , _5 , _6 , _7 , _8 , _9 , _10 , _11 ) => "
                     R"({ :: core :: write ! ( formatter , "{}" , _11 ) })"),
            std::string::npos)
      << out;
}

// Appends the span of every identifier `name` in `s` and its groups, in
// reading order.
void spans_of_ident(const TokenStream& s, std::string_view name, std::vector<Span>& out) {
  for (const TokenTree& t : s) {
    if (const auto* id = std::get_if<Ident>(&t); id != nullptr && id->text == name) out.push_back(id->span);
    if (const auto* g = std::get_if<Group>(&t)) spans_of_ident(g->stream, name, out);
  }
}

TEST(Derive, TheMethodsFormatterIsAtTheMixedSite) {
  // A field named `formatter` binds at its own span (token 18), and the
  // placeholder naming it is located at the variant's literal (15) and
  // resolves as that binding; the parameter and the writes' first argument
  // are the mixed-site `formatter`, which no such binding can shadow.
  const Outcome outcome = run_derive(tokens(
      R"(# [ prefix_enum_doc_attributes ] # [ doc = " e" ] enum E { # [ doc = " {formatter}" ] V { formatter : u8 } })"));
  ASSERT_FALSE(outcome.failure) << *outcome.failure;
  std::vector<Span> spans;
  spans_of_ident(outcome.tokens, "formatter", spans);
  const Span mixed = Span::mixed_site();
  ASSERT_EQ(spans.size(), 6u) << to_string(outcome.tokens);
  EXPECT_EQ(spans[0], mixed) << "the parameter";
  EXPECT_EQ(spans[1], test::nth_span(18)) << "the binding";
  EXPECT_EQ(spans[2], mixed) << "the enum's write";
  EXPECT_EQ(spans[3], mixed) << "the separator's write";
  EXPECT_EQ(spans[4], mixed) << "the variant's write";
  EXPECT_EQ(outcome.located(spans[5]), test::nth_span(15)) << "the placeholder";
  ASSERT_EQ(outcome.derived.size(), 1u);
  EXPECT_EQ(outcome.derived[0].resolved, test::nth_span(18));
  // The same for a struct, whose only `formatter`s are the derive's.
  spans.clear();
  spans_of_ident(test::derived(tokens(R"(# [ doc = " s" ] struct S ( u8 ) ;)")), "formatter", spans);
  EXPECT_EQ(spans, (std::vector<Span>{mixed, mixed}));
}

struct ErrorCase {
  std::string_view input;
  std::string_view message;
  std::uint32_t start;  // reading-order index of the token the error starts at
  std::uint32_t end;
};

// The compile-error form: the seven tokens before the brace carry the start
// span, the brace group and the literal the end span.
void check_error(const ErrorCase& row) {
  test::check_error(tokens(row.input), row.message, test::nth_span(row.start), test::nth_span(row.end));
}

TEST(Derive, ErrorsSpanTheNodeAtFault) {
  // Span indices count tokens in reading order, a group before its contents:
  // in `# [ doc = " a" ] union U { a : u32 }` the `#` is 0, the brace group 7.
  const ErrorCase rows[] = {
      {"union U { a : u32 }", "Unions are not supported", 0, 2},
      {R"(# [ doc = " a" ] union U { a : u32 })", "Unions are not supported", 0, 7},
      {"enum E { A , B }", "Missing doc comments", 0, 2},
      {R"(# [ doc = " e" ] enum E { A })", "Missing doc comments", 0, 7},
      // Variants with, without and with a message: the second one is at fault.
      {R"(enum E { # [ doc = " a" ] A , B ( u8 ) , # [ doc = " c" ] C })", "missing doc comment", 10, 11},
      // Without, then with: the first one, attributes to discriminant.
      {R"(enum E { # [ allow ( x ) ] A = 1 , # [ doc = " b" ] B })", "missing doc comment", 3, 10},
      {"struct S { a : u8 } extra", "unexpected token", 6, 6},
  };
  for (const ErrorCase& row : rows) check_error(row);
}

TEST(Derive, FailuresCarryTheirMessageWordForWord) {
  const std::string paragraph =
      "Paragraph breaks in multi-line doc comments are disabled by default by tolvane. Please "
      "consider using block doc comments (/** */) or adding the #[ignore_extra_doc_attributes] "
      "attribute to your type next to the derive";
  const std::string missing_enum_doc =
      "Missing doc comment on enum with #[prefix_enum_doc_attributes]. Please remove the "
      "attribute or add a doc comment to the enum itself.";
  const std::string argument = "#[tolvane(\"foo\")] must contain string arguments: ";
  const std::pair<std::string_view, std::string> rows[] = {
      {R"(# [ doc = " Disk is full" ] # [ doc = "" ] # [ doc = " Free space first" ] struct D ;)", paragraph},
      {R"(# [ doc = " Disk is full" ] # [ doc = "" ] struct D ;)", paragraph},
      {R"(# [ doc = "" ] # [ doc ( hidden ) ] struct D ;)", paragraph},
      {R"(# [ doc = " ***" ] struct D ;)", paragraph},
      {"# [ doc ( hidden ) ] struct D ;", "not implemented"},
      {"# [ ignore_extra_doc_attributes ] # [ doc ( hidden ) ] struct D ;", "not implemented"},
      {"# [ doc ] struct D ;", "not implemented"},
      {"# [ doc = 1 ] struct D ;", "not implemented"},
      {R"(# [ doc = " a" ] # [ doc = concat ! ( "b" ) ] struct D ;)", "not implemented"},
      {"# [ tolvane ] struct D ;",
       argument + R"(Error("expected attribute arguments in parentheses: #[tolvane(...)]"))"},
      {R"(# [ tolvane = "x" ] struct D ;)", argument + R"(Error("expected parentheses: #[tolvane(...)]"))"},
      {"# [ tolvane ( ) ] struct D ;", argument + R"(Error("unexpected end of input, expected string literal"))"},
      {"# [ tolvane ( 42 ) ] struct D ;", argument + R"(Error("expected string literal"))"},
      {"# [ tolvane ( text ) ] struct D ;", argument + R"(Error("expected string literal"))"},
      {R"(# [ tolvane ( "a" , "b" ) ] struct D ;)", argument + R"(Error("unexpected token"))"},
      {R"(# [ tolvane ( "a" "b" ) ] struct D ;)", argument + R"(Error("unexpected token"))"},
      {R"(# [ prefix_enum_doc_attributes ] enum E { # [ doc = " v" ] V })", missing_enum_doc},
      // The enum's message is read before the variant's own attributes.
      {R"(# [ prefix_enum_doc_attributes ] enum E { # [ tolvane ] V })", missing_enum_doc},
      {R"(# [ prefix_enum_doc_attributes ] # [ doc = " e" ] # [ doc = "" ] enum E { V })", paragraph},
      {R"(enum E { # [ doc = " a" ] A , # [ tolvane ( 1 ) ] B })", argument + R"(Error("expected string literal"))"},
  };
  for (const auto& [input, message] : rows) EXPECT_EQ(failure_of(input), message) << input;
}

// The failure record's span range: the attribute at fault, `#` through
// `]`, or the enum whose message is missing, for the viewer to name the
// variant and place the failure by.
TEST(Derive, FailuresSpanWhatIsAtFault) {
  const ErrorCase rows[] = {
      // #0 [1 doc2 =3 "a"4 #5 [6 doc7 =8 ""9: the empty line
      {R"(# [ doc = " a" ] # [ doc = "" ] struct D ;)", "Paragraph", 5, 6},
      {"# [ doc ( hidden ) ] struct D ;", "not implemented", 0, 1},
      // #0 [1 allow2 (3 x4 #5 [6 tolvane7 (8 429
      {"# [ allow ( x ) ] # [ tolvane ( 42 ) ] struct D ;", "#[tolvane", 5, 6},
      // #0 [1 prefix_enum_doc_attributes2 enum3 E4 {5: the enum, through its body
      {R"(# [ prefix_enum_doc_attributes ] enum E { # [ doc = " v" ] V })", "Missing doc comment on enum",
       0, 5},
      // enum0 E1 {2 #3 [4 doc5 =6 "a"7 A8 ,9 #10 [11 tolvane12 (13 114 B15
      {R"(enum E { # [ doc = " a" ] A , # [ tolvane ( 1 ) ] B })", "#[tolvane", 10, 11},
      // enum0 E1 {2 A3 ,4 #5 [6 doc7 (8 hidden9 B10
      {R"(enum E { A , # [ doc ( hidden ) ] B })", "not implemented", 5, 6},
  };
  for (const ErrorCase& row : rows) {
    const Outcome outcome = run_derive(tokens(row.input));
    ASSERT_TRUE(outcome.failure) << row.input;
    EXPECT_TRUE(outcome.failure->starts_with(row.message)) << row.input << ": " << *outcome.failure;
    EXPECT_EQ(outcome.failure_first, test::nth_span(row.start)) << row.input;
    EXPECT_EQ(outcome.failure_last, test::nth_span(row.end)) << row.input;
  }
}

TEST(Derive, DocLiteralSpanIsTheFirstDocAttributes) {
  // # [ ignore_extra_doc_attributes ] # [ doc = "" ]: the first doc literal
  // is token 7, and the message carries its span though its text is empty.
  const std::vector<test::WriteCall> writes = test::write_calls(test::derived(
      tokens(R"(# [ ignore_extra_doc_attributes ] # [ doc = "" ] # [ doc = " x" ] struct D ;)")));
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_EQ(writes[0].message.repr, R"("")");
  EXPECT_EQ(writes[0].message.span, test::nth_span(7));
  EXPECT_TRUE(writes[0].args.empty());
}

TEST(Derive, LiteralFromTolvaneAttributeKeepsItsWrittenFormAndSpan) {
  TokenStream input = tokens(R"(# [ tolvane ( "x" ) ] struct D ;)");
  auto& bracket = std::get<Group>(input[1]);
  auto& args = std::get<Group>(bracket.stream[1]);
  args.stream[0] = Literal{R"(r#"a "quoted" *text* "#)", Span{99}};
  // No placeholder, so the shorthand makes a new ordinary literal with the same value and span.
  const std::vector<test::WriteCall> writes = test::write_calls(test::derived(input));
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_EQ(writes[0].message.repr, R"("a \"quoted\" *text* ")");
  EXPECT_EQ(writes[0].message.span, Span{99});
}

TEST(Derive, CopiedTypesEndInAloneSpacing) {
  // The compiler hands `Into<u8>= u8` over with the last `>` joint to the
  // `=`; copied before the `>` of the impl generics it must not read `>>`.
  const std::pair<std::string_view, std::string_view> rows[] = {
      {R"(# [ doc = " x" ] struct S < T : Into < u8 >= u8 > ( T ) ;)",
       "impl < T : Into < u8 > > :: core"},
      {R"(# [ doc = " x" ] struct S < const N : usize -= 4 > ;)",
       "impl < const N : usize - > :: core"},
  };
  for (const auto& [input, expected] : rows) {
    const std::string out = expand(input);
    EXPECT_NE(out.find(expected), std::string::npos) << input << "\n" << out;
  }
}

}  // namespace
}  // namespace tolvane::host
