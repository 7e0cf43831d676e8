// The site's page: the server's status and the registration form. Every value the server
// sends goes in as text, never as markup.
"use strict";

function show(id, text) {
  document.getElementById(id).textContent = text;
}

function sizeText(bytes) {
  if (!Number.isFinite(bytes) || bytes <= 0) {
    return "ainda não publicado";
  }
  const units = ["bytes", "KB", "MB", "GB"];
  let value = bytes;
  let unit = 0;
  while (value >= 1024 && unit < units.length - 1) {
    value /= 1024;
    unit += 1;
  }
  const shown = unit === 0 ? String(value) : value.toLocaleString("pt-BR", { maximumFractionDigits: 1 });
  return "(" + shown + " " + units[unit] + ")";
}

async function loadStatus() {
  try {
    const reply = await fetch("/api/status", { cache: "no-store" });
    const status = await reply.json();
    show("online", String(Number(status.online) || 0));
    show("mundo", String(status.world ?? ""));
    show("servidor", status.server ? String(status.server) : "não informado");
    const downloads = status.downloads || {};
    for (const key of ["windows", "android"]) {
      const bytes = Number(downloads[key]);
      show("tamanho-" + key, sizeText(bytes));
      document.getElementById("link-" + key).classList.toggle("indisponivel", !(bytes > 0));
    }
    show("versao", status.version ? "versão " + String(status.version) : "");
  } catch (error) {
    show("online", "?");
    show("mundo", "servidor sem resposta");
  }
}

async function register(event) {
  event.preventDefault();
  const form = event.target;
  const message = document.getElementById("mensagem");
  const button = document.getElementById("criar");
  button.disabled = true;
  message.className = "mensagem";
  message.textContent = "Enviando…";
  try {
    const reply = await fetch("/api/register", {
      method: "POST",
      headers: { "Content-Type": "application/json" },
      body: JSON.stringify({
        conta: form.conta.value,
        senha: form.senha.value,
        email: form.email.value,
      }),
    });
    const answer = await reply.json();
    message.textContent = String(answer.msg ?? "");
    message.className = answer.ok ? "mensagem ok" : "mensagem erro";
    if (answer.ok) {
      form.senha.value = "";
      loadStatus();
    }
  } catch (error) {
    message.textContent = "O servidor não respondeu. Tente de novo.";
    message.className = "mensagem erro";
  }
  button.disabled = false;
}

document.addEventListener("DOMContentLoaded", () => {
  document.getElementById("registro").addEventListener("submit", register);
  loadStatus();
  setInterval(loadStatus, 30000);
});
