// Standard input is read as bytes: these lines end in CR LF, and a Ctrl-Z
// () does not end the input, as it would for a text-mode reader on Windows.

/// Before the Ctrl-Z
struct Before;

/// After the Ctrl-Z
struct After;
