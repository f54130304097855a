#[doc(hidden)]
#[tolvane = "x"]
#[tolvane{"x"}]
#[::tolvane("x")]
/// message with ünïcödé, "quotes", \ backslash and a tab:	done
/*! inner */
struct r#Hostile(r#u8, (((((()))))), [u8; { 1 + 2 }]);
