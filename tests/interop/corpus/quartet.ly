% The first page of a string quartet in score: four staves per system,
% instrument names, dynamics, articulations, a ritardando and a final barline.
\version "2.24.0"
\header { title = "Quartet" composer = "quire test corpus" tagline = ##f }
\paper { #(set-paper-size "a5") }

motif = \relative c'' { c8-. d-. e-. f-. g4-> g-> | a8( g f e) d2 | }
\score {
  \new StaffGroup <<
    \new Staff \with { instrumentName = "Violin I" } {
      \repeat unfold 5 { \motif } \mark "rit." c''1\fermata \bar "|."
    }
    \new Staff \with { instrumentName = "Violin II" } \relative c'' {
      \repeat unfold 5 { e4\mf g e g | f2\> b,\! | } c1 \bar "|."
    }
    \new Staff \with { instrumentName = "Viola" } \relative c' {
      \clef alto \repeat unfold 5 { g2\p c | c b | } c1 \bar "|."
    }
    \new Staff \with { instrumentName = "Cello" } \relative c {
      \clef bass \repeat unfold 5 { c4\sfz r g r | f g g, r | } c1 \bar "|."
    }
  >>
  \layout { }
}
