// The e-mail tests' SMTP server serves the access control's mails too.
#include "books/ServidorSmtpTeste.cpp"
